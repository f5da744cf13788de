/*
 * Builds a round cursor from two stacked layers, a bordered back and a colour disc above it, and
 * registers the selectors through which the runtime reaches it. The colour and the editing state
 * are kept in fields beside the layers, so getters answer from the fields while setters update
 * both. A change of editing runs one animation block, which scales the two layers and then calls
 * the editingChanged hook.
 */
#include "prefs/colourpicker/RoundCursor.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewAnimation.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace tessaline::prefs::picker {

namespace {

constexpr double colourInset = 5.5;
constexpr double editingDuration = 0.1;

}

RoundCursor::RoundCursor()
    : m_backLayer(Layer::create())
    , m_colorLayer(Layer::create())
{
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::clear());
    m_backLayer->setFrame({ 0, 0, side, side });
    m_backLayer->setCornerRadius(side / 2);
    // One pixel on the screen: at scale 2 the border is 0.5 points wide.
    m_backLayer->setBorderWidth(1 / Screen::main()->scale());
    setBackLook(false);
    // With side 28 the disc is 28 - 11 = 17 points wide, and its radius of 14 - 5.5 = 8.5 is half
    // that, which keeps it a circle.
    m_colorLayer->setFrame({ colourInset, colourInset, side - 2 * colourInset, side - 2 * colourInset });
    m_colorLayer->setCornerRadius(side / 2 - colourInset);
    layer().addSublayer(m_backLayer);
    layer().addSublayer(m_colorLayer);
}

void RoundCursor::setBackLook(bool grey)
{
    m_backLayer->setBorderColor(grey ? Color::grey(0, 0.3) : Color::grey(0.65, 1));
    m_backLayer->setBackgroundColor(grey ? Color::grey(0, 0.2) : Color::grey(1, 0.7));
}

void RoundCursor::setColor(Ref<Color> colour)
{
    // The field takes its copy first, because the next line moves the argument away.
    m_color = colour;
    m_colorLayer->setBackgroundColor(std::move(colour));
}

void RoundCursor::setEditing(bool editing)
{
    // Setting the same value again starts no animation and does not call the hook.
    if (editing == m_editing)
        return;
    m_editing = editing;
    // The layers' growth shows at once: this platform's layers do not
    // animate, only the view properties the body changes do.
    ViewAnimation::animate(editingDuration, 0, [&] {
        m_backLayer->setAffineTransform(editing ? AffineTransform::scale(1.6, 1.6) : AffineTransform());
        m_colorLayer->setAffineTransform(editing ? AffineTransform::scale(1.4, 1.4) : AffineTransform());
        editingChanged(editing);
    }, {});
}

void defineCursorMethods(Class* c)
{
    c->metaclass()->setMethod("cursorSize", method<Size(Id)>([](Id) { return Size { RoundCursor::side, RoundCursor::side }; }));
    c->setMethod("initWithPoint:", method<Id(Id, Point)>([](Id self, Point point) {
        return send<Id>(self, "initWithFrame:", Rect { point, { RoundCursor::side, RoundCursor::side } });
    }));
    c->setMethod("color", getter<&RoundCursor::color>());
    c->setMethod("setColor:", setter<&RoundCursor::setColor>());
    c->setMethod("editing", getter<&RoundCursor::isEditing>());
    c->setMethod("isEditing", getter<&RoundCursor::isEditing>());
    c->setMethod("setEditing:", setter<&RoundCursor::setEditing>());
}

}
