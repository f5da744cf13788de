// HRColorCursor: the colour map's cursor, which turns grey on light, pale
// tiles so that it stays visible there.
#include "prefs/colourpicker/PickerClasses.h"
#include "prefs/colourpicker/RoundCursor.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace tessaline::prefs::picker {

namespace {

class ColorCursor final : public RoundCursor {
public:
    bool isGrayCursor() const { return m_grayCursor; }

    void setColor(Ref<Color> colour) override
    {
        HRHSVColor hsv = hsvOf(colour);
        // Both tests are strict: brightness 0.9 with saturation 0.2 turns the cursor grey, while
        // brightness of exactly 0.7 does not.
        bool grey = hsv.v > 0.7 && hsv.s < 0.4;
        // The look is changed only when the answer flips, so m_grayCursor must always agree with
        // the look last set.
        if (grey != m_grayCursor) {
            m_grayCursor = grey;
            setBackLook(grey);
        }
        // Comes last because it moves the colour away.
        RoundCursor::setColor(std::move(colour));
    }

private:
    friend class platform::Construction;
    ColorCursor() = default;

    bool m_grayCursor = false;
};

}

void defineColorCursor()
{
    Class* c = Class::define("HRColorCursor", View::staticClass(), [](Class* cls) { return Id(makeOfClass<ColorCursor>(cls)); });
    defineCursorMethods(c);
    // A class method, so it goes on the metaclass; self is the class that received the message,
    // and a subclass therefore gets its own kind of cursor.
    c->metaclass()->setMethod("colorCursorWithPoint:", method<Id(Id, Point)>([](Id self, Point point) {
        return send<Id>(send<Id>(self, "alloc"), "initWithPoint:", point);
    }));
    // Both spellings of the getter answer from the same flag.
    c->setMethod("grayCursor", getter<&ColorCursor::isGrayCursor>());
    c->setMethod("isGrayCursor", getter<&ColorCursor::isGrayCursor>());
}

}
