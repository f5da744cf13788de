/*
 * Keeps one on/off flag and shows it with two subviews, a track and a thumb. Each change of state
 * or tint goes through restyle, which recolours the track and asks for layout, and layoutSubviews
 * then puts the thumb at the matching end. A tap arrives as the "_toggle" action that create
 * connects, and toggle is the path that also reports the change to targets.
 */
#include "platform/ui/Switch.h"

#include "platform/runtime/Message.h"
#include "platform/ui/Layer.h"
#include "platform/runtime/MethodBinding.h"

namespace platform {

using namespace MethodBinding;

Class* Switch::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UISwitch", Control::staticClass(), [](Class* cls) { return Id(makeOfClass<Switch>(cls)); });
        c->setMethod("isOn", getter<&Switch::isOn>());
        c->setMethod("setOn:", setter<&Switch::setOn>());
        // The animated argument is ignored: the state changes at once, as with "setOn:".
        c->setMethod("setOn:animated:", method<void(Id, bool, bool)>([](Id self, bool on, bool) {
            if (auto control = cast<Switch>(self))
                control->setOn(on);
        }));
        c->setMethod("onTintColor", getter<&Switch::onTintColor>());
        c->setMethod("setOnTintColor:", setter<&Switch::setOnTintColor>());
        c->setMethod("_toggle", command<&Switch::toggle>());
        return c;
    }();
    return cls;
}

Ref<Switch> Switch::create()
{
    auto control = make<Switch>();
    // The switch is its own target. This waits until make has returned, because a reference to the
    // finished control is passed.
    control->addTarget(control, "_toggle", ControlEvent::TouchUpInside);
    return control;
}

Switch::Switch()
{
    // The frame comes first, since the track takes its size from bounds().
    setFrame({ 0, 0, size.width, size.height });
    m_track = View::create(bounds());
    // Track and thumb take no touches, so that a tap lands on the control itself.
    m_track->setUserInteractionEnabled(false);
    m_track->layer().setCornerRadius(size.height / 2);
    addSubview(m_track);
    m_thumb = View::create({ 0, 0, 29, 29 });
    m_thumb->setUserInteractionEnabled(false);
    m_thumb->setBackgroundColor(Color::white());
    m_thumb->layer().setCornerRadius(14.5);
    m_thumb->layer().setBorderWidth(0.5);
    m_thumb->layer().setBorderColor(Color::grey(0, 0.2));
    addSubview(m_thumb);
    restyle();
}

void Switch::setOn(bool on)
{
    // Sends no action, so setting the state from code does not notify targets.
    m_on = on;
    restyle();
}

void Switch::setOnTintColor(Ref<Color> color)
{
    m_onTintColor = std::move(color);
    restyle();
}

void Switch::toggle()
{
    // The flag flips before the action goes out, so a target that asks isOn gets the new state.
    setOn(!m_on);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::restyle()
{
    auto green = m_onTintColor ? m_onTintColor : Color::rgba(76 / 255.0, 217 / 255.0, 100 / 255.0, 1);
    m_track->setBackgroundColor(m_on ? green : Color::white());
    // When on, the border has no width, so the grey set below shows only in the off state.
    m_track->layer().setBorderWidth(m_on ? 0 : 1.5);
    m_track->layer().setBorderColor(Color::rgba(229 / 255.0, 229 / 255.0, 234 / 255.0, 1));
    setNeedsLayout();
}

void Switch::layoutSubviews()
{
    m_track->setFrame(bounds());
    // At 51 points wide the thumb's left edge is at 21 when on, ending at 50, and at 1 when off: a
    // 1 point margin either way.
    m_thumb->setFrame({ m_on ? bounds().width() - 30 : 1, 1, 29, 29 });
}

[[maybe_unused]] static Class* const registered = Switch::staticClass();

}
