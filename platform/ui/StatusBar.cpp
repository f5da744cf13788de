#include "platform/ui/StatusBar.h"

#include "platform/runtime/Message.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/runtime/MethodBinding.h"

namespace platform {

using namespace MethodBinding;

Class* StatusBar::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIStatusBar", View::staticClass(), [](Class* cls) { return Id(makeOfClass<StatusBar>(cls)); });
        c->setMethod("foregroundColor", getter<&StatusBar::foregroundColor>());
        c->setMethod("setForegroundColor:", setter<&StatusBar::setForegroundColor>());
        c->setMethod("style", getter<&StatusBar::style>());
        c->setMethod("setStyle:", setter<&StatusBar::setStyle>());
        return c;
    }();
    return cls;
}

StatusBar::StatusBar()
    : m_time(Label::create({}, "9:41"))
    , m_battery(View::create())
    , m_batteryLevel(View::create())
{
    m_time->setFont(Font::boldSystem(12));
    m_time->setTextAlignment(Label::Centre);
    m_battery->layer().setBorderWidth(1);
    m_battery->layer().setCornerRadius(2);
    m_battery->addSubview(m_batteryLevel);
    addSubview(m_time);
    addSubview(m_battery);
    applyColor();
}

Ref<Color> StatusBar::effectiveForegroundColor() const
{
    if (m_foregroundColor)
        return m_foregroundColor;
    return m_style == 1 ? Color::white() : Color::black();
}

void StatusBar::setForegroundColor(Ref<Color> color)
{
    m_foregroundColor = std::move(color);
    applyColor();
}

void StatusBar::setStyle(long style)
{
    m_style = style;
    applyColor();
}

void StatusBar::applyColor()
{
    Ref<Color> color = effectiveForegroundColor();
    m_time->setTextColor(color);
    m_battery->layer().setBorderColor(color);
    m_batteryLevel->setBackgroundColor(color);
}

void StatusBar::layoutSubviews()
{
    Size size = bounds().size;
    m_time->setFrame({ 0, 0, size.width, size.height });
    m_battery->setFrame({ size.width - 31, (size.height - 10) / 2, 25, 10 });
    m_batteryLevel->setFrame({ 2, 2, 21, 6 });
}

[[maybe_unused]] static Class* const registered = StatusBar::staticClass();

}
