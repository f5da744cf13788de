/*
 * Builds the lock screen from parts kept in named instance variables, and places them by the
 * metrics for its current size. The constructor makes the parts and stores them; accessors,
 * setters and layoutSubviews look them up afresh and pass over one that is absent or of an
 * unexpected kind. From back to front come the plug-in's overlay, then the foreground with the
 * plug-in's view, notifications, clock, media controls, unlock text and grabbers. The setters end
 * by asking for a layout, where frames and fading are settled.
 */
#include "hosts/springboard/LockScreenView.h"

#include "hosts/springboard/DateView.h"
#include "hosts/shared/Glyphs.h"
#include "hosts/springboard/GrabberView.h"
#include "hosts/shared/HostClass.h"
#include "hosts/springboard/MediaControls.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/StatusBar.h"

#include <cmath>

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

namespace {

// The view's instance variables, filled once by LockScreenView::staticClass. The values are given
// there by position, so the order of these fields and of that list must change together; a swap
// would still compile and put parts under the wrong names.
struct Ivars {
    const Ivar* foregroundView;
    const Ivar* pluginView;
    const Ivar* pluginOverlayView;
    const Ivar* dateView;
    const Ivar* mediaControlsView;
    const Ivar* notificationView;
    const Ivar* slideToUnlockView;
    const Ivar* cameraGrabberView;
    const Ivar* topGrabberView;
    const Ivar* bottomGrabberView;
    const Ivar* legibilitySettings;
} ivars;

using hosts::newView;

Ref<GrabberView> newGrabber(Ref<Image> glyph)
{
    // The grabber takes the glyph's size, so that size is read before the glyph is moved away on
    // the next line. The frame also has to be set first, because setGlyph fits the mask to the
    // bounds.
    auto grabber = newView<GrabberView>(GrabberView::staticClass(), Rect({}, glyph->size()));
    grabber->setGlyph(std::move(glyph));
    // The legibility colour shows through the glyph until someone else's
    // background takes its place.
    auto background = View::create({ 0, 0, 64, 64 });
    background->setBackgroundColor(Color::grey(1, 0.55));
    grabber->setBackgroundView(background);
    return grabber;
}

}

// Two fixed colours for text over the wallpaper, offered to runtime code by name; the status bar
// takes the primary one.
Class* LegibilitySettings::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<LegibilitySettings>("_UILegibilitySettings", rootClass());
        c->setMethod("primaryColor", getter<&LegibilitySettings::primaryColor>());
        c->setMethod("secondaryColor", getter<&LegibilitySettings::secondaryColor>());
        return c;
    }();
    return cls;
}

LegibilitySettings::LegibilitySettings()
    : m_primary(Color::white())
    , m_secondary(Color::grey(1, 0.62))
{
}

Class* LockScreenView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<LockScreenView>("SBLockScreenView", View::staticClass());
        // Has to come before the ivarGetter calls below: each getter captures the pointer it is
        // given, so one made earlier would hold null and answer nil for good.
        ivars = {
            hosts::addHostIvar(c, "_foregroundView"),
            hosts::addHostIvar(c, "_pluginView"),
            hosts::addHostIvar(c, "_pluginOverlayView"),
            hosts::addHostIvar(c, "_dateView"),
            hosts::addHostIvar(c, "_mediaControlsView"),
            hosts::addHostIvar(c, "_notificationView"),
            hosts::addHostIvar(c, "_slideToUnlockView"),
            hosts::addHostIvar(c, "_cameraGrabberView"),
            hosts::addHostIvar(c, "_topGrabberView"),
            hosts::addHostIvar(c, "_bottomGrabberView"),
            hosts::addHostIvar(c, "_legibilitySettings"),
        };
        // Registered by name as well as overridden in C++, so runtime code can find the method on
        // this class and call or replace it.
        c->setMethod("layoutSubviews", command<&LockScreenView::layoutSubviews>());
        // A method rather than a plain metric, because layoutSubviews asks for it by message: a
        // replacement moves the controls without touching the layout code.
        c->setMethod("_mediaControlsY", method<double(Id)>([](Id self) {
            auto view = cast<LockScreenView>(self);
            return view ? view->metrics().mediaControlsY : 0.0;
        }));
        // Goes by message at both steps, so a replaced legibilitySettings or primaryColor changes
        // the answer.
        c->setMethod("_effectiveStatusBarColor", method<Id(Id)>([](Id self) {
            return send<Id>(send<Id>(self, "legibilitySettings"), "primaryColor");
        }));
        // Passes the colour from _effectiveStatusBarColor to the application's status bar, if
        // there is one. Nothing in this class sends this message; the colour is not refreshed by a
        // layout.
        c->setMethod("_updateStatusBarLegibility", method<void(Id self)>([](Id self) {
            auto color = cast<Color>(send<Id>(self, "_effectiveStatusBarColor"));
            if (auto statusBar = Application::shared()->statusBar())
                statusBar->setForegroundColor(color);
        }));
        c->setMethod("dateView", hosts::ivarGetter(ivars.dateView));
        c->setMethod("mediaControlsView", hosts::ivarGetter(ivars.mediaControlsView));
        c->setMethod("legibilitySettings", hosts::ivarGetter(ivars.legibilitySettings));
        c->setMethod("cameraGrabberView", hosts::ivarGetter(ivars.cameraGrabberView));
        c->setMethod("topGrabberView", hosts::ivarGetter(ivars.topGrabberView));
        c->setMethod("bottomGrabberView", hosts::ivarGetter(ivars.bottomGrabberView));
        c->setMethod("setPluginView:", setter<&LockScreenView::setPluginView>());
        c->setMethod("setPluginOverlayView:", setter<&LockScreenView::setPluginOverlayView>());
        c->setMethod("setMediaControlsVisible:", setter<&LockScreenView::setMediaControlsVisible>());
        return c;
    }();
    return cls;
}

LockScreenView::LockScreenView()
{
    // Fills ivars before the first setIvarObject below, which would otherwise store nothing.
    staticClass();
    auto foreground = View::create();
    foreground->setAutoresizingMask(18);
    addSubview(foreground);
    hosts::setIvarObject(*this, ivars.foregroundView, foreground);

    // Parts are added to the foreground from back to front, so this list lies under the clock and
    // the controls. It starts empty, and layoutSubviews takes its having subviews as the sign that
    // there are notifications to show.
    auto notifications = View::create();
    notifications->setUserInteractionEnabled(false);
    foreground->addSubview(notifications);
    hosts::setIvarObject(*this, ivars.notificationView, notifications);

    auto date = newView<DateView>(DateView::staticClass());
    foreground->addSubview(date);
    hosts::setIvarObject(*this, ivars.dateView, date);

    // A plain container around the real controls: the instance variable holds the container, and
    // the controls are its subview. Its alpha starts at 0 and is set again from the visibility
    // flag at each layout.
    auto mediaControls = View::create();
    mediaControls->addSubview(newView<SystemMediaControlsView>(SystemMediaControlsView::staticClass()));
    mediaControls->setAlpha(0);
    foreground->addSubview(mediaControls);
    hosts::setIvarObject(*this, ivars.mediaControlsView, mediaControls);

    auto slideToUnlock = Label::create({}, "slide to unlock");
    slideToUnlock->setTextAlignment(Label::Centre);
    slideToUnlock->setTextColor(Color::white());
    foreground->addSubview(slideToUnlock);
    hosts::setIvarObject(*this, ivars.slideToUnlockView, slideToUnlock);

    auto camera = newGrabber(hosts::Glyphs::cameraGrabber());
    auto top = newGrabber(hosts::Glyphs::topGrabber());
    auto bottom = newGrabber(hosts::Glyphs::bottomGrabber());
    foreground->addSubview(top);
    foreground->addSubview(bottom);
    foreground->addSubview(camera);
    hosts::setIvarObject(*this, ivars.cameraGrabberView, camera);
    hosts::setIvarObject(*this, ivars.topGrabberView, top);
    hosts::setIvarObject(*this, ivars.bottomGrabberView, bottom);

    // Stored like the other parts, though it is no view, so that the legibilitySettings getter
    // finds it by the same route.
    hosts::setIvarObject(*this, ivars.legibilitySettings, make<LegibilitySettings>());
}

// Worked out from the current bounds at each call and not kept, so a resized view can't use old
// positions.
Metrics::LockScreen LockScreenView::metrics() const
{
    return Metrics::lockScreen(bounds().size);
}

// These accessors read the instance variable every time, so they follow an object that outside
// code has stored there. Callers must expect null.
Ref<View> LockScreenView::foregroundView() const { return hosts::ivarObject<View>(*this, ivars.foregroundView); }
Ref<View> LockScreenView::pluginView() const { return hosts::ivarObject<View>(*this, ivars.pluginView); }
Ref<DateView> LockScreenView::dateView() const { return hosts::ivarObject<DateView>(*this, ivars.dateView); }
Ref<View> LockScreenView::mediaControlsView() const { return hosts::ivarObject<View>(*this, ivars.mediaControlsView); }
Ref<View> LockScreenView::notificationView() const { return hosts::ivarObject<View>(*this, ivars.notificationView); }

// Swaps the plug-in's view. The old one leaves the hierarchy unless it is the same view set again;
// null just clears the place. The new view is stored even when there is no foreground to put it
// in.
void LockScreenView::setPluginView(Ref<View> view)
{
    if (auto old = pluginView(); old && old != view)
        old->removeFromSuperview();
    hosts::setIvarObject(*this, ivars.pluginView, view);
    if (view) {
        // At the back of the foreground: the clock and the controls stay on top.
        if (auto foreground = foregroundView())
            foreground->insertSubviewAtIndex(view, 0);
    }
    setNeedsLayout();
}

void LockScreenView::setPluginOverlayView(Ref<View> view)
{
    if (auto old = hosts::ivarObject<View>(*this, ivars.pluginOverlayView); old && old != view)
        old->removeFromSuperview();
    hosts::setIvarObject(*this, ivars.pluginOverlayView, view);
    // Goes into this view and not the foreground, at the very back, so it lies behind the
    // plug-in's view and everything else in the foreground.
    if (view)
        insertSubviewAtIndex(view, 0);
    setNeedsLayout();
}

void LockScreenView::setMediaControlsVisible(bool visible)
{
    // Only the flag changes here; the controls' alpha follows at the next layout.
    m_mediaControlsVisible = visible;
    setNeedsLayout();
}

void LockScreenView::layoutSubviews()
{
    Rect bounds = this->bounds();
    Metrics::LockScreen layout = metrics();
    // A counted reference to this view, needed to send it a message further down.
    auto self = Id::retain(this);
    if (auto overlay = hosts::ivarObject<View>(*this, ivars.pluginOverlayView))
        overlay->setFrame(bounds);
    auto foreground = foregroundView();
    if (foreground)
        foreground->setFrame(bounds);
    auto notifications = notificationView();
    if (auto plugin = pluginView()) {
        plugin->setFrame(bounds);
        // Listed notifications take the plug-in's place under the clock.
        plugin->setAlpha(notifications && !notifications->subviews().empty() ? 0 : 1);
    }
    if (auto date = dateView()) {
        // The sizes depend on the bounds, so they are given again at each layout, replacing the
        // date view's starting values.
        date->setFontSizes(layout.timeFontSize, layout.dateFontSize, layout.timeHeight);
        date->setFrame(layout.dateView);
    }
    if (notifications)
        notifications->setFrame(layout.notifications);
    if (auto controls = mediaControlsView()) {
        // Only the vertical place comes from the message; the size is from the metrics and the
        // controls are centred across. Controls 320 wide in a view 768 wide start at x 224.
        double y = send<double>(self, "_mediaControlsY");
        Size size = layout.mediaControls;
        controls->setFrame({ (bounds.width() - size.width) / 2, y, size.width, size.height });
        // Faded rather than hidden: the hidden flag is left to whoever hides
        // the controls on purpose.
        controls->setAlpha(m_mediaControlsVisible ? 1 : 0);
        // Stretches each subview over the container, so the media controls, and whatever else was
        // put in there, fill it.
        for (auto& part : controls->subviews())
            part->setFrame(controls->bounds());
    }
    if (auto slide = hosts::ivarObject<Label>(*this, ivars.slideToUnlockView)) {
        // The font follows the line's height at three quarters, rounded to a whole size: a height
        // of 30 gives 22.5 and so 23.
        slide->setFont(Font::lightSystem(std::round(layout.slideToUnlock.height() * 0.75)));
        slide->setFrame(layout.slideToUnlock);
    }
    // Looks the grabber up as a plain View, so a view of another class stored in the variable is
    // still placed; an empty or left-out variable is passed over.
    auto place = [&](const Ivar* ivar, Rect frame) {
        if (auto grabber = hosts::ivarObject<View>(*this, ivar))
            grabber->setFrame(frame);
    };
    place(ivars.topGrabberView, layout.topGrabber);
    place(ivars.bottomGrabberView, layout.bottomGrabber);
    place(ivars.cameraGrabberView, layout.cameraGrabber);
}

}
