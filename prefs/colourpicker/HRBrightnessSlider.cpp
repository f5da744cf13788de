// HRBrightnessSlider: a horizontal gradient from full brightness down to the
// lower limit, with a cursor that follows the finger.
#include "prefs/colourpicker/PickerClasses.h"
#include "prefs/colourpicker/PickerRules.h"
#include "prefs/colourpicker/RoundCursor.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Control.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace tessaline::prefs::picker {

namespace {

// The margin between the view's edges and the visible bar. Layout and the alignment methods share
// it, so that Auto Layout lines up the bar and not the larger touch area around it.
constexpr EdgeInsets alignmentInsets { 10, 20, 10, 20 };
// Keeps the cursor's track short of the bar's ends on both sides: a bar 280 points wide leaves a
// track of 264.
constexpr double controlInset = 8;

class BrightnessSlider final : public Control {
public:
    // Called by the initialiser once the superclass has set up the view. The cursor is made by
    // class name and messages, so HRBrightnessCursor has to be defined before the first slider is
    // made.
    void initialise()
    {
        Id self = Id::retain(this);
        m_sliderLayer->setStartPoint({ 0, 0.5 });
        m_sliderLayer->setEndPoint({ 1, 0.5 });
        m_sliderLayer->setBorderColor(Color::grey(0.8, 1));
        // One device pixel: 0.5 points on a screen of scale 2.
        m_sliderLayer->setBorderWidth(1 / Screen::main()->scale());
        layer().addSublayer(m_sliderLayer);
        setBackgroundColor(Color::clear());
        addGestureRecognizer(TapGestureRecognizer::create(self, "handleTap:"));
        addGestureRecognizer(PanGestureRecognizer::create(self, "handlePan:"));
        Id cursor = send<Id>(send<Id>(objc_getClass("HRBrightnessCursor"), "alloc"), "initWithPoint:", Point {});
        addSubview(cast<View>(cursor));
        setIvarNamed(self, "_brightnessCursor", cursor);
        m_needsToUpdateColor = false;
    }

    Id brightness() const { return Number::make(m_brightness); }

    // Before the first setColor this returns the stored colour as it is. After it, hue and
    // saturation come from the stored colour and brightness from the slider, so a drag changes the
    // result without writing m_color. The result is opaque whatever alpha was set.
    Ref<Color> color() const
    {
        if (!m_needsToUpdateColor)
            return m_color;
        HRHSVColor hsv = hsvOf(m_color);
        return Color::hsba(hsv.h, hsv.s, m_brightness, 1);
    }

    void setColor(Ref<Color> colour)
    {
        m_color = colour;
        HRHSVColor hsv = hsvOf(colour);
        // The brightness and the flag must be in place before updateCursor, which reads both
        // through color() to place and tint the cursor.
        m_brightness = hsv.v;
        m_needsToUpdateColor = true;
        updateCursor();
        // The left end has full brightness and the right end the lower limit, both in the colour's
        // own hue and saturation.
        m_sliderLayer->setColors({ Color::hsba(hsv.h, hsv.s, 1, 1), Color::hsba(hsv.h, hsv.s, m_lowerLimit, 1) });
    }

    Id brightnessLowerLimit() const { return Number::make(m_lowerLimit); }
    void setBrightnessLowerLimit(const Id& limit)
    {
        m_lowerLimit = doubleValue(limit);
        updateCursor();
        // The gradient's right end depends on the limit, so the stored colour is set again to
        // rebuild it. This also takes the brightness back to that colour's own.
        setColor(m_color);
    }

    // Derives both frames from the bounds: the bar is the bounds less the insets, and the track is
    // the bar less controlInset at each side. Touches are converted against the track, so it has
    // to be renewed with every change of size.
    void layoutSubviews() override
    {
        Rect area = bounds();
        m_renderingFrame = { alignmentInsets.left, alignmentInsets.top, area.width() - alignmentInsets.left - alignmentInsets.right, area.height() - alignmentInsets.top - alignmentInsets.bottom };
        m_controlFrame = { m_renderingFrame.x() + controlInset, m_renderingFrame.y(), m_renderingFrame.width() - 2 * controlInset, m_renderingFrame.height() };
        m_sliderLayer->setFrame(m_renderingFrame);
        m_sliderLayer->setCornerRadius(m_renderingFrame.height() / 2);
        // Sets the vertical centre, which updateCursor keeps; updateCursor then replaces the x set
        // here when it has a position for the brightness.
        if (auto cursor = brightnessCursor())
            cursor->setCenter({ m_controlFrame.x(), m_controlFrame.midY() });
        updateCursor();
    }

    // Turns a horizontal position in the view into a brightness and tells the listeners. It leaves
    // the cursor alone: the gesture handlers call updateCursor afterwards, so listeners run before
    // the cursor moves.
    void update(double x)
    {
        m_brightness = picker::brightnessAt(x, m_controlFrame.x(), m_controlFrame.width(), m_lowerLimit);
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    }

    void handleTap(const Ref<GestureRecognizer>& tap)
    {
        if (!tap || tap->state() != GestureRecognizer::State::Ended)
            return;
        update(tap->locationInView(this).x);
        updateCursor();
    }

    void handlePan(const Ref<GestureRecognizer>& pan)
    {
        PanStep step = pan ? panStep(*pan) : PanStep::Ignored;
        if (step == PanStep::Ignored)
            return;
        // A step that is neither ignored nor touching leaves the brightness as it was and only
        // ends the cursor's editing state.
        bool touching = step == PanStep::Touching;
        if (touching) {
            update(pan->locationInView(this).x);
            updateCursor();
        }
        send(Id(brightnessCursor()), "setEditing:", touching);
    }

    void updateCursor()
    {
        auto cursor = brightnessCursor();
        // There may be no position for the current track and limit; the cursor then keeps both its
        // place and its colour.
        auto x = picker::brightnessCursorX(m_brightness, m_controlFrame.x(), m_controlFrame.width(), m_lowerLimit);
        if (!cursor || !x)
            return;
        // Only x follows the brightness; y stays where layout put it.
        cursor->setCenter({ *x, cursor->center().y });
        send(Id(cursor), "setColor:", Id(color()));
    }

    // This and frameForAlignmentRect undo each other: whatever one takes off each side the other
    // puts back. A change to one needs the same change in the other.
    static Rect alignmentRectForFrame(Rect frame)
    {
        return { frame.x() + alignmentInsets.left, frame.y() + alignmentInsets.top, frame.width() - alignmentInsets.left - alignmentInsets.right, frame.height() - alignmentInsets.top - alignmentInsets.bottom };
    }
    static Rect frameForAlignmentRect(Rect rect)
    {
        return { rect.x() - alignmentInsets.left, rect.y() - alignmentInsets.top, rect.width() + alignmentInsets.left + alignmentInsets.right, rect.height() + alignmentInsets.top + alignmentInsets.bottom };
    }

private:
    friend class platform::Construction;
    BrightnessSlider()
        : m_sliderLayer(GradientLayer::create())
    {
    }

    // The cursor is held by the runtime variable and not by a C++ member. The result is null until
    // initialise has stored it, and the callers check for that.
    Ref<View> brightnessCursor() const { return cast<View>(ivarNamed(Id::retain(const_cast<BrightnessSlider*>(this)), "_brightnessCursor")); }

    Ref<GradientLayer> m_sliderLayer;
    // The colour last set from outside; dragging leaves it alone.
    Ref<Color> m_color;
    double m_brightness = 0;
    double m_lowerLimit = 0;
    bool m_needsToUpdateColor = false;
    Rect m_controlFrame;
    Rect m_renderingFrame;
};

}

void defineBrightnessSlider()
{
    // The callback makes the C++ object behind each instance, which is what lets the initialiser
    // cast self to BrightnessSlider.
    Class* c = Class::define("HRBrightnessSlider", Control::staticClass(), [](Class* cls) { return Id(makeOfClass<BrightnessSlider>(cls)); });
    c->addIvar("_brightnessCursor");
    c->setMethod("initWithLayoutForAlpha:", method<Id(Id, bool)>([](Id self, bool forAlpha) {
        // An empty frame will do here, since layoutSubviews works out the bar and the track again
        // once the view has a size.
        return send<Id>(self, "initWithFrame:wantsAlpha:", Rect {}, forAlpha);
    }));
    // The alpha layout belongs to the alpha slider, which this picker does
    // not carry: the brightness slider is laid out as one.
    c->setMethod("initWithFrame:wantsAlpha:", method<Id(Id, Rect, bool)>([](Id self, Rect frame, bool) {
        // The cursor and the gestures are added here and not in plain initWithFrame:, so a slider
        // has to be created through this initialiser or the one above.
        self = send<Id>(self, "initWithFrame:", frame);
        if (auto slider = cast<BrightnessSlider>(self))
            slider->initialise();
        return self;
    }));
    c->setMethod("brightness", getter<&BrightnessSlider::brightness>());
    c->setMethod("color", getter<&BrightnessSlider::color>());
    c->setMethod("setColor:", setter<&BrightnessSlider::setColor>());
    c->setMethod("brightnessLowerLimit", getter<&BrightnessSlider::brightnessLowerLimit>());
    c->setMethod("setBrightnessLowerLimit:", setter<&BrightnessSlider::setBrightnessLowerLimit>());
    c->setMethod("layoutSubviews", command<&BrightnessSlider::layoutSubviews>());
    c->setMethod("update:", setter<&BrightnessSlider::update>());
    c->setMethod("updateCursor", command<&BrightnessSlider::updateCursor>());
    c->setMethod("handleTap:", setter<&BrightnessSlider::handleTap>());
    c->setMethod("handlePan:", setter<&BrightnessSlider::handlePan>());
    c->setMethod("alignmentRectInsets", method<EdgeInsets(Id)>([](Id) { return alignmentInsets; }));
    c->setMethod("alignmentRectForFrame:", method<Rect(Id, Rect)>([](Id, Rect frame) { return BrightnessSlider::alignmentRectForFrame(frame); }));
    c->setMethod("frameForAlignmentRect:", method<Rect(Id, Rect)>([](Id, Rect rect) { return BrightnessSlider::frameForAlignmentRect(rect); }));
}

}
