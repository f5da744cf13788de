// HRBrightnessCursor: the brightness slider's cursor, with a label above it
// that shows the brightness in per cent while it is dragged.
#include "prefs/colourpicker/PickerClasses.h"
#include "prefs/colourpicker/RoundCursor.h"

#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <string>

using namespace platform;

namespace tessaline::prefs::picker {

namespace {

constexpr double labelWidth = 40;
constexpr double labelHeight = 16;
constexpr double labelRise = 10;

// The per-cent text: the number at 14 points and the "%" after it at 12,
// both in white 0.5; one label each, since the platform's labels take one
// font.
class BrightnessLabel final {
public:
    BrightnessLabel()
        : m_box(View::create({ 0, 0, labelWidth, labelHeight }))
        , m_number(Label::create({}))
        , m_percent(Label::create({}, "%"))
    {
        m_box->setUserInteractionEnabled(false);
        m_box->setAlpha(0);
        m_number->setFont(Font::system(14));
        m_percent->setFont(Font::system(12));
        for (auto& label : { m_number, m_percent }) {
            label->setTextColor(Color::grey(0.5, 1));
            label->setBackgroundColor(Color::clear());
            m_box->addSubview(label);
        }
    }

    const Ref<View>& box() const { return m_box; }

    void show(double brightness)
    {
        m_number->setText(std::to_string(int(std::floor(brightness * 100))));
        m_number->sizeToFit();
        m_percent->sizeToFit();
        // Centred as one text, on a common baseline near the box's bottom.
        double width = m_number->frame().width() + m_percent->frame().width();
        double left = (labelWidth - width) / 2;
        m_number->setFrame({ left, labelHeight - m_number->frame().height(), m_number->frame().width(), m_number->frame().height() });
        m_percent->setFrame({ left + m_number->frame().width(), labelHeight - m_percent->frame().height() - 1, m_percent->frame().width(), m_percent->frame().height() });
    }

private:
    Ref<View> m_box;
    Ref<Label> m_number;
    Ref<Label> m_percent;
};

class BrightnessCursor final : public RoundCursor {
public:
    void setColor(Ref<Color> colour) override
    {
        m_label.show(hsvOf(colour).v);
        RoundCursor::setColor(std::move(colour));
    }

    const Ref<View>& label() const { return m_label.box(); }

    // The label's resting place, centred at (width / 2 + 2, -20).
    Rect labelFrame() const { return { side / 2 + 2 - labelWidth / 2, -20 - labelHeight / 2, labelWidth, labelHeight }; }

private:
    friend class platform::Construction;
    BrightnessCursor()
    {
        m_label.box()->setFrame(labelFrame().offsetBy(0, labelRise));
        addSubview(m_label.box());
    }

    // At rest the label waits, transparent, 10 points below its place.
    void editingChanged(bool editing) override
    {
        m_label.box()->setFrame(editing ? labelFrame() : labelFrame().offsetBy(0, labelRise));
        m_label.box()->setAlpha(editing ? 1 : 0);
    }

    BrightnessLabel m_label;
};

}

void defineBrightnessCursor()
{
    Class* c = Class::define("HRBrightnessCursor", View::staticClass(), [](Class* cls) { return Id(makeOfClass<BrightnessCursor>(cls)); });
    c->addIvar("_brightnessLabel");
    defineCursorMethods(c);
    c->setMethod("initWithPoint:", method<Id(Id, Point)>([](Id self, Point point) {
        self = send<Id>(self, "initWithFrame:", Rect { point, { RoundCursor::side, RoundCursor::side } });
        if (auto cursor = cast<BrightnessCursor>(self))
            setIvarNamed(self, "_brightnessLabel", cursor->label());
        return self;
    }));
}

}
