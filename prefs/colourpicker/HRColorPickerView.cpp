// HRColorPickerView: the colour map, the brightness slider and the info
// view kept in step on one HSV colour, whose changes go on to the picker's
// targets at most once per 66 666 microseconds.
#include "prefs/Pane.h"
#include "prefs/colourpicker/PickerClasses.h"
#include "prefs/colourpicker/PickerRules.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/SystemCalls.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Control.h"

#include <sys/time.h>

using namespace platform;
using namespace platform::MethodBinding;

namespace tessaline::prefs::picker {

namespace {

// Keeps one HSV colour and three child controls that show and edit it. A child is made when first
// asked for, given the current colour and set to report its changes back here. Each report updates
// the stored colour, passes it to the other two children, then tries to notify this control's own
// targets. Layout asks for all three children, so it also creates them. The function at the end
// binds these methods to the selectors that callers and children use.
constexpr double mapTop = 104;
constexpr double tileSize = 16;
constexpr double mapSaturationUpperLimit = 1.0;

timeval timeOfDay()
{
    timeval now {};
    platform::gettimeofday(&now);
    return now;
}

class ColorPickerView final : public Control {
public:
    void initialise()
    {
        setBackgroundColor(Color::white());
        // The wait counts from here, so a change within 66 666 microseconds of initialisation is
        // dropped too.
        m_sendLimit = picker::RateLimit(timeOfDay());
    }

    // Alpha is not stored: a translucent colour that was set comes back opaque.
    Ref<Color> color() const { return Color::hsba(m_currentHsvColor.h, m_currentHsvColor.s, m_currentHsvColor.v, 1); }
    // Only stores the colour, and keeps the old one when the new one has no HSV form; a part reads
    // it when it is wired.
    void setColor(const Ref<Color>& colour) { HSVColorFromUIColor(colour, &m_currentHsvColor); }

    bool wantsAlpha() const { return false; }

    // The parts are made on first use; the setters only wire a part up.
    Id colorMapView()
    {
        return part("_colorMapView", [&] {
            Id map = send<Id>(objc_getClass("HRColorMapView"), "colorMapWithFrame:saturationUpperLimit:", Rect {}, Id(Number::make(mapSaturationUpperLimit)));
            send(map, "setTileSize:", Id(Number::make(tileSize)));
            return map;
        }, &ColorPickerView::setColorMapView);
    }
    void setColorMapView(const Id& map)
    {
        send(map, "setBrightness:", m_currentHsvColor.v);
        send(map, "setColor:", Id(color()));
        adopt("_colorMapView", map, "colorMapColorChanged:");
    }

    Id brightnessSlider()
    {
        return part("_brightnessSlider", [&] {
            Id slider = send<Id>(send<Id>(objc_getClass("HRBrightnessSlider"), "alloc"), "initWithLayoutForAlpha:", false);
            send(slider, "setBrightnessLowerLimit:", Id(Number::make(0.0)));
            return slider;
        }, &ColorPickerView::setBrightnessSlider);
    }
    void setBrightnessSlider(const Id& slider)
    {
        send(slider, "setColor:", Id(color()));
        adopt("_brightnessSlider", slider, "brightnessChanged:");
    }

    Id colorInfoView()
    {
        return part("_colorInfoView", [&] { return send<Id>(send<Id>(objc_getClass("HRColorInfoView"), "alloc"), "init"); }, &ColorPickerView::setColorInfoView);
    }
    void setColorInfoView(const Id& info)
    {
        send(info, "setColor:", Id(color()));
        adopt("_colorInfoView", info, "colorChangedFromInfoView:");
    }

    void layoutSubviews() override
    {
        double width = frame().width(), height = frame().height();
        Id map = colorMapView();
        // The larger of the width and the room below mapTop: a 320 by 480 view gives 376. This
        // frame is provisional and comes first because the map is then asked for its content size,
        // which sets the final frame against the bottom edge.
        double mapHeight = width > height - mapTop ? width : height - mapTop;
        send(map, "setFrame:", Rect { 0, mapTop, width, mapHeight });
        Size whole = send<Size>(map, "intrinsicContentSize");
        send(map, "setFrame:", Rect { 0, height - whole.height, whole.width, whole.height });

        double top = height - whole.height;
        // Centred in the strip above the map: if the map reports a height of 368 in a 480 high
        // view, top is 112 and y is 14.
        Rect infoFrame { 8, (top - 84) * 0.5, 66, 84 };
        send(colorInfoView(), "setFrame:", infoFrame);

        Id slider = brightnessSlider();
        // Carrying on that example at width 320, the info view ends at (74, 98), so the bar starts
        // at (83, 69) and is 228 wide, leaving 9 points at the right. The slider turns this
        // visible bar into its own frame.
        Rect alignment { infoFrame.maxX() + 9, infoFrame.maxY() - 18 - 11, width - infoFrame.maxX() - 18, 11 };
        send(slider, "setFrame:", send<Rect>(slider, "frameForAlignmentRect:", alignment));
    }

    // Brightness is taken from the map's colour as well, which is why the other two handlers keep
    // the map's brightness current.
    void colorMapColorChanged(const Id& map)
    {
        HSVColorFromUIColor(cast<Color>(send<Id>(map, "color")), &m_currentHsvColor);
        send(brightnessSlider(), "setColor:", Id(color()));
        send(colorInfoView(), "setColor:", Id(color()));
        sendActions();
    }

    // Only the brightness changes, so the stored hue and saturation survive a drag down to black
    // and back.
    void brightnessChanged(const Id& slider)
    {
        // The slider's number is read as the device reads it, as a float.
        m_currentHsvColor.v = double(float(doubleValue(send<Id>(slider, "brightness"))));
        Id map = colorMapView();
        send(map, "setBrightness:", m_currentHsvColor.v);
        send(map, "setColor:", Id(color()));
        send(colorInfoView(), "setColor:", Id(color()));
        sendActions();
    }

    void colorChangedFromInfoView(const Id& info)
    {
        HSVColorFromUIColor(cast<Color>(send<Id>(info, "color")), &m_currentHsvColor);
        Id map = colorMapView();
        send(map, "setBrightness:", m_currentHsvColor.v);
        send(map, "setColor:", Id(color()));
        send(brightnessSlider(), "setColor:", Id(color()));
        sendActions();
    }

    // Changes closer together than the wait are dropped, not deferred.
    void sendActions()
    {
        // A dropped change loses only its notification, as the colour and the parts are already
        // updated. It does not restart the wait: after a send at 0, a change at 50 000
        // microseconds is dropped and one at 70 000 passes.
        if (m_sendLimit.pass(timeOfDay()))
            sendActionsForControlEvents(ControlEvent::ValueChanged);
    }

private:
    friend class platform::Construction;
    ColorPickerView()
        : m_sendLimit(timeval {})
    {
    }

    // Returns the stored part, or makes one, wires it through its setter and adds it as a subview.
    // A part supplied through the setter is returned as it is, since only this path adds subviews.
    template<typename Make>
    Id part(const char* ivar, Make make, void (ColorPickerView::*wire)(const Id&))
    {
        Id self = Id::retain(this);
        if (Id existing = ivarNamed(self, ivar))
            return existing;
        Id made = make();
        (this->*wire)(made);
        // The setter has already stored the part, so a lookup made during the adding finds it
        // instead of making a second.
        if (auto view = cast<View>(made))
            addSubview(view);
        return made;
    }

    // The action must match a selector registered in defineColorPickerView(), and the ivar name
    // one added there.
    void adopt(const char* ivar, const Id& part, const char* action)
    {
        Id self = Id::retain(this);
        send(part, "addTarget:action:forControlEvents:", self, action, long(ControlEvent::ValueChanged));
        setIvarNamed(self, ivar, part);
    }

    HRHSVColor m_currentHsvColor;
    picker::RateLimit m_sendLimit;
};

}

void defineColorPickerView()
{
    Class* c = Class::define("HRColorPickerView", Control::staticClass(), [](Class* cls) { return Id(makeOfClass<ColorPickerView>(cls)); });
    c->addIvar("_colorMapView");
    c->addIvar("_brightnessSlider");
    c->addIvar("_colorInfoView");
    // The super call starts from the captured class, not the object's own, so a subclass instance
    // does not come back into this method. Its result replaces self, because an initialiser may
    // return another object.
    c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect frame) {
        self = sendSuper<Id>(c, self, "initWithFrame:", frame);
        if (auto picker = cast<ColorPickerView>(self))
            picker->initialise();
        return self;
    }));
    c->setMethod("color", getter<&ColorPickerView::color>());
    c->setMethod("setColor:", setter<&ColorPickerView::setColor>());
    c->setMethod("wantsAlpha", getter<&ColorPickerView::wantsAlpha>());
    c->setMethod("colorMapView", getter<&ColorPickerView::colorMapView>());
    c->setMethod("setColorMapView:", setter<&ColorPickerView::setColorMapView>());
    c->setMethod("brightnessSlider", getter<&ColorPickerView::brightnessSlider>());
    c->setMethod("setBrightnessSlider:", setter<&ColorPickerView::setBrightnessSlider>());
    c->setMethod("colorInfoView", getter<&ColorPickerView::colorInfoView>());
    c->setMethod("setColorInfoView:", setter<&ColorPickerView::setColorInfoView>());
    c->setMethod("layoutSubviews", command<&ColorPickerView::layoutSubviews>());
    c->setMethod("colorMapColorChanged:", setter<&ColorPickerView::colorMapColorChanged>());
    c->setMethod("brightnessChanged:", setter<&ColorPickerView::brightnessChanged>());
    c->setMethod("colorChangedFromInfoView:", setter<&ColorPickerView::colorChangedFromInfoView>());
    c->setMethod("sendActions", command<&ColorPickerView::sendActions>());
}

}
