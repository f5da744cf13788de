/*
 * Draws a status bar from a fixed set of subviews with constant texts, a constant signal strength
 * and a constant charge. The constructor builds the parts once. After that, colour and geometry
 * are handled apart: applyColor paints the parts from the effective foreground colour, and
 * layoutSubviews places them from the current bounds. The colour and style setters store their
 * value and repaint at once, without asking for layout.
 */
#include "platform/ui/StatusBar.h"

#include "platform/runtime/Message.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/runtime/MethodBinding.h"

namespace platform {

using namespace MethodBinding;

namespace {

// Five dots, four of them full.
constexpr int signalDots = 5;
// Dots with a lower index are filled and the rest outlined. The constructor sets the border widths
// from this number and applyColor the fills, so both must keep using it.
constexpr int fullDots = 4;
constexpr double dotSize = 5.5;
// With the dot size this gives a pitch of 7 points: dots start at 0, 7, 14, 21 and 28, and the
// strip is laid out 35 wide.
constexpr double dotGap = 1.5;

}

Class* StatusBar::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIStatusBar", View::staticClass(), [](Class* cls) { return Id(makeOfClass<StatusBar>(cls)); });
        c->setMethod("foregroundColor", getter<&StatusBar::foregroundColor>());
        c->setMethod("setForegroundColor:", setter<&StatusBar::setForegroundColor>());
        c->setMethod("style", getter<&StatusBar::style>());
        c->setMethod("setStyle:", setter<&StatusBar::setStyle>());
        c->setMethod("showsLock", getter<&StatusBar::showsLock>());
        c->setMethod("setShowsLock:", setter<&StatusBar::setShowsLock>());
        return c;
    }();
    return cls;
}

StatusBar::StatusBar()
    : m_signal(View::create())
    , m_carrier(Label::create({}, "Carrier"))
    , m_time(Label::create({}, "9:41 AM"))
    , m_lock(View::create())
    , m_lockShackle(View::create())
    , m_lockBody(View::create())
    , m_charge(Label::create({}, "100%"))
    , m_battery(View::create())
    , m_batteryLevel(View::create())
    , m_batteryTip(View::create())
{
    setUserInteractionEnabled(false);
    for (int index = 0; index < signalDots; ++index) {
        auto dot = View::create({ index * (dotSize + dotGap), 0, dotSize, dotSize });
        dot->layer().setCornerRadius(dotSize / 2);
        dot->layer().setBorderWidth(index < fullDots ? 0 : 1);
        m_signal->addSubview(dot);
    }
    m_carrier->setFont(Font::system(12));
    m_time->setFont(Font::boldSystem(12));
    m_time->setTextAlignment(Label::Centre);
    m_charge->setFont(Font::system(12));
    m_charge->setTextAlignment(Label::Right);
    m_lockShackle->layer().setBorderWidth(1.3);
    m_lockShackle->layer().setCornerRadius(3);
    m_lockBody->layer().setCornerRadius(1);
    m_lock->addSubview(m_lockShackle);
    m_lock->addSubview(m_lockBody);
    m_lock->setHidden(true);
    m_battery->layer().setBorderWidth(1);
    m_battery->layer().setCornerRadius(2);
    m_battery->addSubview(m_batteryLevel);
    // Only the outer parts are added here. The shackle and body already sit in the padlock and the
    // level in the battery, so their frames are relative to those parents.
    for (auto& part : { Ref<View>(m_signal), Ref<View>(m_carrier), Ref<View>(m_time), m_lock, Ref<View>(m_charge), m_battery, m_batteryTip })
        addSubview(part);
    // Must come after the dots are added, since applyColor walks the subviews of the signal strip.
    applyColor();
}

Ref<Color> StatusBar::effectiveForegroundColor() const
{
    // A colour that was set wins over the style. Without one, style 1 gives white and every other
    // number black.
    if (m_foregroundColor)
        return m_foregroundColor;
    return m_style == 1 ? Color::white() : Color::black();
}

void StatusBar::setForegroundColor(Ref<Color> color)
{
    // Null is allowed and hands the choice back to the style.
    m_foregroundColor = std::move(color);
    applyColor();
}

void StatusBar::setStyle(long style)
{
    // While a foreground colour is set, a new style is stored but changes nothing on screen until
    // that colour is cleared.
    m_style = style;
    applyColor();
}

void StatusBar::setShowsLock(bool showsLock)
{
    m_showsLock = showsLock;
    // The two are switched together, so that the time and the padlock, which share the middle,
    // never show at once.
    m_time->setHidden(showsLock);
    m_lock->setHidden(!showsLock);
}

void StatusBar::applyColor()
{
    Ref<Color> color = effectiveForegroundColor();
    for (size_t index = 0; index < m_signal->subviews().size(); ++index) {
        auto& dot = m_signal->subviews()[index];
        bool full = index < size_t(fullDots);
        // An outlined dot has its fill cleared. A full dot gets the border colour too, but its
        // border is 0 wide and does not show.
        dot->setBackgroundColor(full ? color : nullptr);
        dot->layer().setBorderColor(color);
    }
    for (auto& label : { m_carrier, m_time, m_charge })
        label->setTextColor(color);
    m_lockShackle->layer().setBorderColor(color);
    m_lockBody->setBackgroundColor(color);
    m_battery->layer().setBorderColor(color);
    m_batteryLevel->setBackgroundColor(color);
    m_batteryTip->setBackgroundColor(color);
}

void StatusBar::layoutSubviews()
{
    Size size = bounds().size;
    double middle = size.height / 2;
    m_signal->setFrame({ 6, middle - dotSize / 2, signalDots * (dotSize + dotGap), dotSize });
    m_carrier->setFrame({ 6 + signalDots * (dotSize + dotGap) + 3, 0, 60, size.height });
    // The label spans the whole bar, so its centred text stays in the middle whatever the widths
    // of the carrier and the charge.
    m_time->setFrame({ 0, 0, size.width, size.height });
    m_lock->setFrame({ (size.width - 9) / 2, middle - 6.5, 9, 12 });
    m_lockShackle->setFrame({ 1.5, 0, 6, 8 });
    // The body covers y 5 to 12 and the shackle 0 to 8. The body was added later and so hides the
    // shackle's lower edge, leaving an arch.
    m_lockBody->setFrame({ 0, 5, 9, 7 });
    // Measured from the right edge: the battery ends 9 points in, the tip starts at 8.5, and the
    // charge text ends at 36, 3 points before the battery.
    m_battery->setFrame({ size.width - 33, middle - 5, 24, 10 });
    m_batteryLevel->setFrame({ 2, 2, 20, 6 });
    m_batteryTip->setFrame({ size.width - 8.5, middle - 2, 1.5, 4 });
    m_charge->setFrame({ size.width - 36 - 40, 0, 40, size.height });
}

[[maybe_unused]] static Class* const registered = StatusBar::staticClass();

}
