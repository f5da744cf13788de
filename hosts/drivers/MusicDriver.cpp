/*
 * Plays the Music application around a single now-playing controller. boot() makes the window, the
 * controller and its navigation bar; showNowPlaying() and leaveNowPlaying() put the screen in the
 * window and take it out; play() builds an item and hands it to the controller. The steps reach
 * the controller by selector and by instance variable name, so those names must match the
 * registered classes. Controller and window are shared by all steps and set only in boot().
 */
#include "hosts/drivers/MusicDriver.h"

#include "hosts/music/MusicClasses.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace platform;

namespace music {

namespace MusicDriver {

namespace {

hosts::BootOnce booting("MusicDriver");
Id controller;
Ref<Window> window;

void displayPass()
{
    Application::shared()->layOutForDisplay();
}

// Builds the item as a graph of runtime objects, filling instance variables directly instead of
// going through setters. A track with a radio artwork URL becomes a radio item, any other an AV
// item; the rest of the fields are filled alike for both.
Id makeItem(const Track& track)
{
    Id item = send<Id>(send<Id>(track.radioArtworkURL ? radioItemClass() : avItemClass(), "alloc"), "init");
    setIvarNamed(item, "_title", String::make(track.title));
    setIvarNamed(item, "_artist", String::make(track.artist));
    setIvarNamed(item, "_album", String::make(track.album));
    setIvarNamed(item, "_persistentID", Number::make(int64_t(track.persistentID)));
    setIvarNamed(item, "_duration", Number::make(track.duration));
    setIvarNamed(item, "_rating", Number::make(track.rating));
    setIvarNamed(item, "_explicit", Number::make(track.isExplicit));
    Id mediaItem = send<Id>(send<Id>(objc_getClass("MPMediaItem"), "alloc"), "init");
    Id artwork = send<Id>(send<Id>(objc_getClass("MPMediaItemArtwork"), "alloc"), "init");
    // The item and its artwork object share one data object. Without artwork data the artwork
    // object is still made and attached, with neither data nor image set here; artworkImage is
    // read only in this branch.
    if (track.artworkData) {
        auto data = Data::make(*track.artworkData);
        setIvarNamed(item, "_artworkImageData", data);
        setIvarNamed(artwork, "_imageData", data);
        setIvarNamed(artwork, "_image", track.artworkImage);
    }
    setIvarNamed(mediaItem, "_artwork", artwork);
    setIvarNamed(item, "_mediaItem", mediaItem);
    // Built from the inside out, to be read the other way: item _radioTrack, then
    // _artworkCollection, then _artwork, then _URL.
    if (track.radioArtworkURL) {
        Id radioArtwork = send<Id>(send<Id>(objc_getClass("RadioArtwork"), "alloc"), "init");
        setIvarNamed(radioArtwork, "_URL", String::make(*track.radioArtworkURL));
        Id collection = send<Id>(send<Id>(objc_getClass("RadioArtworkCollection"), "alloc"), "init");
        setIvarNamed(collection, "_artwork", radioArtwork);
        Id radioTrack = send<Id>(send<Id>(objc_getClass("RadioTrack"), "alloc"), "init");
        setIvarNamed(radioTrack, "_artworkCollection", collection);
        setIvarNamed(item, "_radioTrack", radioTrack);
    }
    return item;
}

}

// The device's start (BootOnce::start); then the application makes its
// screen.
std::vector<std::string> boot(BootOptions options)
{
    auto loaded = booting.start(options, "com.apple.Music", registerClasses, applicationClass);
    window = Window::create();
    window->setBackgroundColor(Color::white());
    // The app's tint reaches every control that has none of its own.
    send(Id(window), "setTintColor:", send<Id>(objc_getClass("MusicTheme"), "tintColor"));
    // Possible only after start(), which registers the classes and loads the tweaks, so hooks set
    // while loading are in place before the controller's init runs.
    controller = send<Id>(send<Id>(nowPlayingControllerClass(), "alloc"), "init");
    // The screen is shown as pushed from a list: the bar has its title and
    // a back chevron.
    auto navigation = NavigationController::create(nullptr);
    auto title = NavigationItem::create();
    title->setTitle("Now Playing");
    navigation->navigationBar()->showItems(title, NavigationItem::create(), Id(navigation), "_backButtonTapped");
    // The local reference ends with boot(); later steps get the bar back by asking the controller
    // for its navigationController.
    setIvarNamed(controller, "_navigationController", Id(navigation));
    window->makeKeyAndVisible();
    if (auto statusBar = Application::shared()->statusBar())
        statusBar->setStyle(0);
    booting.finish();
    displayPass();
    return loaded;
}

// Keeps the order of a screen appearing: the view is fetched, told it will appear, added to the
// window, and only then told it did. The bar is added after the view, so it lies above it.
void showNowPlaying()
{
    booting.require();
    auto view = cast<View>(send<Id>(controller, "view"));
    send(controller, "viewWillAppear:", true);
    window->addSubview(view);
    window->addSubview(cast<View>(send<Id>(send<Id>(controller, "navigationController"), "navigationBar")));
    send(controller, "viewDidAppear:", true);
    displayPass();
}

// The reverse of showNowPlaying(). The controller stays, so the screen can be shown again.
void leaveNowPlaying()
{
    booting.require();
    send(controller, "viewWillDisappear:", true);
    cast<View>(send<Id>(controller, "view"))->removeFromSuperview();
    cast<View>(send<Id>(send<Id>(controller, "navigationController"), "navigationBar"))->removeFromSuperview();
    send(controller, "viewDidDisappear:", true);
    displayPass();
}

void play(const Track& track, bool inPlace)
{
    booting.require();
    Id item = makeItem(track);
    // The item must be stored before the update message, which carries no item itself.
    setIvarNamed(controller, "_item", item);
    send(controller, "_updateForCurrentItemAnimated:", true);
    auto view = cast<View>(send<Id>(controller, "view"));
    // Read after the update, so it is whatever content view the controller holds by then. With
    // inPlace but no content view yet, the other branch makes one.
    auto old = cast<View>(ivarNamed(controller, "_contentView"));
    if (inPlace && old) {
        send(controller, "_updateContentView:forItem:", Id(old), item);
    } else {
        auto content = cast<View>(send<Id>(controller, "_createContentViewForItem:contentViewController:", item, Id()));
        if (old)
            old->removeFromSuperview();
        // Under the vignette and the controls, over whatever lies behind
        // them.
        if (auto vignette = cast<View>(ivarNamed(controller, "_vignetteView")); content && vignette && vignette->superview() == view.get())
            view->insertSubviewBelow(content, vignette.get());
        else if (content)
            view->addSubview(content);
        // Stored even when null: the old view has already left the screen, and the next play()
        // then creates a fresh one.
        setIvarNamed(controller, "_contentView", content);
    }
    displayPass();
}

// The order matters: the previous orientation is read first, because didRotate needs it, and the
// screen size only after willRotate, because screenSize() asks the controller for its current
// orientation. The window and the status bar then take the new width before didRotate is sent.
void rotate(long orientation)
{
    booting.require();
    long previous = send<long>(controller, "interfaceOrientation");
    send(controller, "willRotateToInterfaceOrientation:duration:", orientation, 0.3);
    Size screen = screenSize();
    window->setFrame({ 0, 0, screen.width, screen.height });
    if (auto statusBar = Application::shared()->statusBar())
        statusBar->setFrame({ 0, 0, screen.width, StatusBar::height });
    send(controller, "didRotateFromInterfaceOrientation:", previous);
    displayPass();
}

Size screenSize()
{
    // Without a controller, as before boot(), orientation 1 is assumed. The music:: prefix is
    // needed, since the plain name here finds this function, which takes no argument.
    return music::screenSize(controller ? send<long>(controller, "interfaceOrientation") : 1);
}

void openFlipside()
{
    booting.require();
    send(controller, "showFlipside:", true);
    displayPass();
}

void closeFlipside()
{
    booting.require();
    send(controller, "showFlipside:", false);
    displayPass();
}

void tapInfoButton()
{
    booting.require();
    // The button is looked up through the controls view and passed as the action's sender.
    send(controller, "_infoButtonAction:", ivarNamed(ivarNamed(controller, "_playbackControlsView"), "_infoButton"));
    displayPass();
}

void finishStationActions()
{
    booting.require();
    Id actions = ivarNamed(controller, "_stationActionsViewController");
    // With no station actions open there is nothing to finish, and the step ends without a display
    // pass.
    if (!actions)
        return;
    send(controller, "stationActionsViewController:didFinishAction:withObject:error:", actions, 0L, Id(), Id());
    displayPass();
}

// Without a content view no tap is made, but the half second still passes. runFor() supplies the
// display passes, so none is needed here.
void tapArtwork(long taps)
{
    booting.require();
    if (auto content = cast<View>(ivarNamed(controller, "_contentView")))
        TouchSimulator::tapView(*content, taps);
    runFor(0.5);
}

// Zero or negative time runs no frame at all. For 0.04 s there are three steps, the last cut to
// about 0.0067 s, so the clock does not run past the time asked for.
void runFor(double seconds)
{
    booting.require();
    constexpr double frame = 1.0 / 60;
    for (double passed = 0; passed < seconds; passed += frame) {
        RunLoop::main().runFor(std::min(frame, seconds - passed));
        displayPass();
    }
}

Id nowPlayingController()
{
    return controller;
}

Id contentView()
{
    // Looked up at each call, because play() may have replaced the view.
    return ivarNamed(controller, "_contentView");
}

}

}
