// MusicNowPlayingViewController: the now-playing screen. Its order, which
// other code may rely on:
//   loadView               the screen's view: titles, playback controls, and
//                          the content view's place (none until an item)
//   _updateForCurrentItemAnimated:  for each new item, first
//   _createContentViewForItem:contentViewController:  a new content view for
//                          the item; the controller takes whatever view it
//                          answers, at the frame that view has, in place of
//                          the old one. The controller stops observing the
//                          view it made last, then observes "image" on the
//                          new one before answering it; from then on each
//                          new image there sends it
//                          observeValueForKeyPath:ofObject:change:context:
//                          (the vignette shows only over an image)
//   _updateContentView:forItem:  instead, when the player keeps the view
//   viewWillAppear:        the screen laid out, then the volume slider's
//                          _updateTrackTintForVolumeControlAvailability
//   viewDidLayoutSubviews  after every layout of its view (the content view
//                          put back at its place)
//   willRotate…/didRotate… around a rotation
//   _tapAction: (one tap on the content view: rating shown, and laid out
//                          again at the next display pass, or hidden),
//   _flipsideAction: (two taps: the track list), _infoButtonAction: (the
//                          station's actions up), later
//   stationActionsViewController:didFinishAction:withObject:error: (down)
#include "hosts/music/MusicClasses.h"
#include "hosts/music/StationActions.h"

#include "hosts/shared/HostClass.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/ui/Window.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakReference.h"

using namespace platform;

namespace music {

namespace {

// The controller's view. It points back at its controller weakly: the
// controller owns the view, so a strong pointer would keep both alive.
class NowPlayingView final : public View {
public:
    Id controller() const { return m_controller.get(); }
    void setController(Object* controller) { m_controller = WeakReference<Object>(controller); }

private:
    friend class platform::Construction;
    NowPlayingView() = default;

    WeakReference<Object> m_controller;
};

using hosts::newView;

long orientationOf(const Id& controller)
{
    return send<long>(controller, "interfaceOrientation");
}

// The artwork's square under the bar: the whole width on a phone (shorter on
// the 480-point one), a centred 500-point square on a pad.
Rect contentFrame(long orientation)
{
    Size screen = screenSize(orientation);
    if (isPad())
        return { (screen.width - 500) / 2, (screen.height - 500) / 2, 500, 500 };
    return { 0, 64, 320, screen.height == 480 ? 265.0 : 320.0 };
}

void layoutScreen(const Id& self)
{
    auto view = send<Id>(self, "view");
    long orientation = orientationOf(self);
    Size screen = screenSize(orientation);
    cast<View>(view)->setFrame({ 0, 0, screen.width, screen.height });
    Rect content = contentFrame(orientation);
    // A phone's controls start where the artwork ends. A pad's sit at the
    // screen's foot, clear of the covers that reach out of the artwork's
    // square: the phone's rows in portrait, one bar in landscape.
    double controlsTop = content.maxY();
    if (isPad())
        controlsTop = screen.height - (screen.width >= padBarWidth ? padBarHeight : controlRowsHeight);
    if (auto controls = cast<View>(ivarNamed(self, "_playbackControlsView")))
        controls->setFrame({ 0, controlsTop, screen.width, screen.height - controlsTop });
    double row = std::min(1.0, (screen.height - controlsTop) / controlRowsHeight);
    Rect titlesFrame { 0, controlsTop + 30 * row, screen.width, 42 };
    if (isPad() && screen.width >= padBarWidth)
        titlesFrame = { (screen.width - padBarProgressWidth) / 2 - padBarTimeWidth, controlsTop + 2, padBarProgressWidth + 2 * padBarTimeWidth, 42 };
    if (auto titles = cast<View>(ivarNamed(self, "_titlesView")))
        titles->setFrame(titlesFrame);
    // A pad turns under its content view, whoever made it: it goes to the
    // artwork's square of the new orientation.
    if (auto item = cast<View>(ivarNamed(self, "_contentView")); item && isPad())
        item->setFrame(content);
    if (auto rating = cast<View>(ivarNamed(self, "_ratingControl")))
        rating->setFrame({ content.midX() - 58, content.maxY() - 36, 116, 20 });
    if (auto vignette = cast<View>(ivarNamed(self, "_vignetteView")))
        vignette->setFrame({ content.x(), content.maxY() - 60, content.width(), 60 });
    // A bar's frame takes in the status bar's 20 points above it.
    if (auto bar = cast<View>(send<Id>(send<Id>(self, "navigationController"), "navigationBar")))
        bar->setFrame({ 0, 0, screen.width, NavigationBar::height });
    if (auto fake = cast<View>(ivarNamed(self, "_padFakeNavigationBar")))
        fake->setFrame({ 0, 0, screen.width, NavigationBar::height });
}

Id imageKeyPath()
{
    return Id(String::make("image"));
}

// The artwork of an item as the content view shows it.
Ref<Image> itemArtwork(const Id& item)
{
    auto image = cast<Image>(send<Id>(send<Id>(send<Id>(item, "mediaItem"), "artwork"), "albumImageWithSize:", Size { 320, 320 }));
    return image;
}

void fillTitles(const Id& self, const Id& item)
{
    std::string detail = stringValue(send<Id>(item, "artist")).value_or("");
    std::string album = stringValue(send<Id>(item, "album")).value_or("");
    if (!album.empty())
        detail += (detail.empty() ? "" : " \u2014 ") + album;
    send(ivarNamed(self, "_titlesView"), "setTitle:detail:explicit:", send<Id>(item, "title"), Id(String::make(detail)), send<bool>(item, "isExplicitTrack"));
    auto controls = ivarNamed(self, "_playbackControlsView");
    double duration = send<double>(item, "duration");
    send(ivarNamed(controls, "_progressControl"), "setTimes:", Size { duration * 0.3, duration });
    send(ivarNamed(self, "_ratingControl"), "setRating:", send<long>(item, "rating"));
}

}

bool isPad()
{
    return Device::current()->userInterfaceIdiom() == DeviceDescription::Idiom::Pad;
}

Size screenSize(long orientation)
{
    Size upright = Screen::main()->bounds().size;
    bool landscape = orientation == 3 || orientation == 4;
    double shorter = std::min(upright.width, upright.height);
    double longer = std::max(upright.width, upright.height);
    return isPad() && landscape ? Size { longer, shorter } : Size { shorter, longer };
}

Class* nowPlayingControllerClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<ViewController>("MusicNowPlayingViewController", ViewController::staticClass());
        for (auto* name : { "_playbackControlsView", "_item", "_lyricsView", "_titlesView", "_padFakeNavigationBar", "_contentView", "_ratingControl", "_vignetteView",
                 "_navigationController", "_flipside", "_stationActionsViewController", "_observedContentView" })
            hosts::addHostIvar(c, name);
        const Ivar* orientation = hosts::addHostIvar(c, "_orientation");
        c->setMethod("navigationController", hosts::ivarGetter(class_getInstanceVariable(c, "_navigationController")));
        c->setMethod("interfaceOrientation", method<long(Id)>([orientation](Id self) {
            long value = orientation ? integerValue(self->ivarValue(orientation->index())) : 0;
            return value ? value : 1L;
        }));
        c->setMethod("setInterfaceOrientation:", method<void(Id, long)>([orientation](Id self, long value) {
            if (orientation)
                self->setIvarValue(orientation->index(), Number::make(value));
        }));

        c->setMethod("loadView", method<void(Id)>([](Id self) {
            auto view = cast<View>(newView(objc_getClass("MusicNowPlayingView"), Screen::main()->bounds()));
            view->setBackgroundColor(Color::white());
            cast<NowPlayingView>(Id(view))->setController(self.get());
            cast<ViewController>(self)->setView(view);
            auto controls = newView(objc_getClass("MusicNowPlayingPlaybackControlsView"));
            auto titles = newView(objc_getClass("MusicNowPlayingTitlesView"));
            auto rating = newView(objc_getClass("MPURatingControl"), { 0, 0, 116, 20 });
            cast<View>(rating)->setHidden(true);
            auto vignette = newView(objc_getClass("MPUVignetteBackgroundView"), { 0, 0, 320, 60 });
            auto lyrics = View::create({});
            lyrics->setHidden(true);
            for (auto& [name, part] : { std::pair<const char*, Id> { "_playbackControlsView", controls }, { "_vignetteView", vignette }, { "_titlesView", titles },
                     { "_ratingControl", rating }, { "_lyricsView", Id(lyrics) } }) {
                view->addSubview(cast<View>(part));
                setIvarNamed(self, name, part);
            }
            if (isPad()) {
                auto fake = newView(objc_getClass("UINavigationBar"), { 0, 0, view->bounds().width(), NavigationBar::height });
                // Only its tint shows: the fill and hairline are the real
                // bar's, above it, so a screen that hides that bar's fill to
                // show its own backdrop finds the status bar and Back on it.
                if (auto fill = cast<View>(ivarNamed(fake, "_backgroundView")))
                    fill->setHidden(true);
                view->addSubview(cast<View>(fake));
                setIvarNamed(self, "_padFakeNavigationBar", fake);
            }
            layoutScreen(self);
        }));

        c->setMethod("_updateForCurrentItemAnimated:", method<void(Id, bool)>([](Id self, bool) { fillTitles(self, ivarNamed(self, "_item")); }));

        // A new image view for the item's artwork, with the taps of the
        // screen: one shows the rating, two turn to the track list.
        c->setMethod("_createContentViewForItem:contentViewController:", method<Id(Id, Id, Id)>([](Id self, Id item, Id) {
            auto content = newView(objc_getClass("MusicNowPlayingItemContentView"), contentFrame(orientationOf(self)));
            cast<ImageView>(content)->setImage(itemArtwork(item));
            auto single = TapGestureRecognizer::create(self, "_tapAction:", 1);
            auto twice = TapGestureRecognizer::create(self, "_flipsideAction:", 2);
            single->requireToFail(twice.get());
            cast<View>(content)->addGestureRecognizer(single);
            cast<View>(content)->addGestureRecognizer(twice);
            // A tweak may already have taken the observation of the last
            // view away; that removal's exception is expected then.
            if (Id last = ivarNamed(self, "_observedContentView")) {
                try {
                    send(last, "removeObserver:forKeyPath:", self, imageKeyPath());
                } catch (const RuntimeError&) {
                }
            }
            send(content, "addObserver:forKeyPath:options:context:", self, imageKeyPath(), 1L, Id());
            setIvarNamed(self, "_observedContentView", content);
            return content;
        }));
        c->setMethod("observeValueForKeyPath:ofObject:change:context:", method<void(Id, Id, Id, Id, Id)>([](Id self, Id, Id object, Id, Id) {
            if (auto vignette = cast<View>(ivarNamed(self, "_vignetteView")))
                vignette->setHidden(!send<Id>(object, "image"));
        }));
        c->setMethod("_updateContentView:forItem:", method<void(Id, Id, Id)>([](Id, Id content, Id item) {
            if (auto view = cast<ImageView>(content))
                view->setImage(itemArtwork(item));
        }));

        c->setMethod("viewDidLayoutSubviews", method<void(Id)>([](Id self) {
            if (auto content = cast<View>(ivarNamed(self, "_contentView")); content && isKindOfClass(Id(content), objc_getClass("MusicNowPlayingItemContentView")))
                content->setFrame(contentFrame(orientationOf(self)));
        }));
        c->setMethod("willRotateToInterfaceOrientation:duration:", method<void(Id, long, double)>([](Id self, long value, double) {
            send(self, "setInterfaceOrientation:", value);
        }));
        // The screen is laid out at its new size before the rotation is
        // over, as the device lays it out inside the rotation's animation.
        c->setMethod("didRotateFromInterfaceOrientation:", method<void(Id, long)>([](Id self, long) {
            layoutScreen(self);
            if (auto view = cast<View>(send<Id>(self, "view")))
                view->layoutIfNeeded();
        }));
        // The audio route may have changed while the screen was away: the
        // volume slider shows again whether it can set the volume.
        c->setMethod("viewWillAppear:", method<void(Id, bool)>([](Id self, bool) {
            layoutScreen(self);
            send(ivarNamed(ivarNamed(self, "_playbackControlsView"), "_volumeSlider"), "_updateTrackTintForVolumeControlAvailability");
        }));
        c->setMethod("viewWillDisappear:", method<void(Id, bool)>([](Id, bool) {}));

        c->setMethod("_tapAction:", method<void(Id, Id)>([](Id self, Id) {
            if (auto rating = cast<View>(ivarNamed(self, "_ratingControl"))) {
                rating->setHidden(!rating->isHidden());
                if (!rating->isHidden())
                    rating->setNeedsLayout();
            }
        }));
        c->setMethod("_flipsideAction:", method<void(Id, Id)>([](Id self, Id) { send(self, "showFlipside:", !ivarNamed(self, "_flipside")); }));
        c->setMethod("showFlipside:", method<void(Id, bool)>([](Id self, bool show) {
            auto window = cast<View>(send<Id>(self, "view"))->window();
            if (show && !ivarNamed(self, "_flipside")) {
                auto flipside = send<Id>(send<Id>(objc_getClass("MusicFlipsideTracksViewController"), "alloc"), "init");
                setIvarNamed(flipside, "_item", ivarNamed(self, "_item"));
                setIvarNamed(self, "_flipside", flipside);
                send(flipside, "viewWillAppear:", true);
                if (window)
                    window->addSubview(cast<View>(send<Id>(flipside, "view")));
                send(flipside, "viewDidAppear:", true);
            } else if (!show) {
                auto flipside = ivarNamed(self, "_flipside");
                if (!flipside)
                    return;
                send(flipside, "viewWillDisappear:", true);
                cast<View>(send<Id>(flipside, "view"))->removeFromSuperview();
                send(flipside, "viewDidDisappear:", true);
                setIvarNamed(self, "_flipside", Id());
            }
        }));
        // The station's actions sheet: it stays up until the person picks an
        // action or cancels, and then tells the controller it is finished.
        c->setMethod("_infoButtonAction:", method<void(Id, Id)>([](Id self, Id) {
            if (!ivarNamed(self, "_stationActionsViewController"))
                setIvarNamed(self, "_stationActionsViewController", presentStationActions(self));
        }));
        c->setMethod("stationActionsViewController:didFinishAction:withObject:error:", method<void(Id, Id, long, Id, Id)>([](Id self, Id, long, Id, Id) {
            dismissStationActions(ivarNamed(self, "_stationActionsViewController"));
            setIvarNamed(self, "_stationActionsViewController", Id());
        }));

        // The controller's view tells it about its layouts, as the device's
        // view controllers hear of them.
        Class* screenView = hosts::defineHostClass<NowPlayingView>("MusicNowPlayingView", View::staticClass());
        screenView->setMethod("layoutSubviews", method<void(Id)>([screenView](Id self) {
            sendSuper<void>(screenView, self, "layoutSubviews");
            if (auto controller = cast<NowPlayingView>(self)->controller())
                send(controller, "viewDidLayoutSubviews");
        }));
        return c;
    }();
    return cls;
}

}
