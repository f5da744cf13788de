/*
 * Turns a person's and the device's actions into messages to SpringBoard's shared controllers.
 * After boot(), a step checks the boot flag, sends its message by selector, the route on which
 * hooks sit, and then lays out the windows so that the caller sees the result. The controllers
 * hold the state; the driver itself keeps only the boot flag.
 */
#include "hosts/drivers/LockScreenDriver.h"

#include "hosts/springboard/ControlCenter.h"
#include "hosts/springboard/LockScreenManager.h"
#include "hosts/springboard/LockScreenView.h"
#include "hosts/springboard/MediaController.h"
#include "hosts/springboard/Notifications.h"
#include "hosts/springboard/NowPlayingInfo.h"
#include "hosts/springboard/SpringBoard.h"
#include "hosts/springboard/Wallpaper.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace platform;

namespace springboard::LockScreenDriver {

namespace {

hosts::BootOnce booting("LockScreenDriver");

void displayPass()
{
    Application::shared()->layOutForDisplay();
}

}

// The device's start (BootOnce::start); then the application makes its
// controllers and windows.
std::vector<std::string> boot(BootOptions options)
{
    auto loaded = booting.start(options, "com.apple.springboard", registerClasses, springBoardClass);
    // The wallpaper first (its window is the back of the screen), then the
    // lock screen, the media controller and the Control Centre.
    WallpaperController::shared()->show();
    // The results are dropped: the calls are here so that the shared objects are asked for during
    // the boot, not first by some later step.
    LockScreenManager::shared();
    MediaController::shared();
    ControlCenterController::shared();
    if (auto statusBar = Application::shared()->statusBar())
        statusBar->setStyle(1);
    // displayPass() does not check the flag, but the steps do, so none of them can be used above
    // this point.
    booting.finish();
    displayPass();
    return loaded;
}

bool isBooted()
{
    return booting.isBooted();
}

void lock()
{
    booting.require();
    send(Id(LockScreenManager::shared()), "lockUIFromSource:withOptions:", 1L, Id());
    displayPass();
}

void unlock()
{
    booting.require();
    send(Id(LockScreenManager::shared()), "unlockUIFromSource:withOptions:", 0L, Id());
    displayPass();
}

// Needs no boot check, as it only builds a dictionary. Title, artist, album and the two times are
// always set, even when empty or 0; the other keys are left out altogether when the track lacks
// them, so a track that is not explicit has no such key rather than a false one.
Ref<Dictionary> nowPlayingInfo(const Track& track)
{
    auto info = Dictionary::make();
    info->setObject(NowPlayingInfo::title, String::make(track.title));
    info->setObject(NowPlayingInfo::artist, String::make(track.artist));
    info->setObject(NowPlayingInfo::album, String::make(track.album));
    info->setObject(NowPlayingInfo::duration, Number::make(track.duration));
    info->setObject(NowPlayingInfo::elapsedTime, Number::make(track.elapsed));
    if (track.isExplicit)
        info->setObject(NowPlayingInfo::isExplicit, Number::make(true));
    if (track.artworkData)
        info->setObject(NowPlayingInfo::artworkData, Data::make(*track.artworkData));
    if (track.uniqueIdentifier)
        info->setObject(NowPlayingInfo::uniqueIdentifier, Number::make(*track.uniqueIdentifier));
    return info;
}

// The media service's order: the playing state first, then the new
// track's information.
void play(const Track& track)
{
    booting.require();
    Id media(MediaController::shared());
    // When one track follows another without a pause, only the information is sent; after pause()
    // or stopMusic(), setPlaying: goes first.
    if (!send<bool>(media, "isPlaying"))
        send(media, "setPlaying:", true);
    send(media, "setNowPlayingInfo:", nowPlayingInfo(track));
    displayPass();
}

void deliverNowPlayingInfo(Id info)
{
    booting.require();
    send(Id(MediaController::shared()), "setNowPlayingInfo:", info);
    displayPass();
}

void pause()
{
    booting.require();
    send(Id(MediaController::shared()), "setPlaying:", false);
    displayPass();
}

void resume()
{
    booting.require();
    send(Id(MediaController::shared()), "setPlaying:", true);
    displayPass();
}

// Playing is switched off before the information is cleared with a null Id, and one display pass
// follows both, so no layout from here falls between the two.
void stopMusic()
{
    booting.require();
    Id media(MediaController::shared());
    send(media, "setPlaying:", false);
    send(media, "setNowPlayingInfo:", Id());
    displayPass();
}

void deliverNotification(const std::string& appName, const std::string& message)
{
    booting.require();
    // Every notification carries this same bundle identifier; appName changes only the name given
    // with it.
    auto bulletin = Bulletin::make("com.apple.MobileSMS", appName, message);
    send(Id(NotificationListController::shared()), "observer:addBulletin:forFeed:", Id(), bulletin, 1L);
    displayPass();
}

void openControlCenter()
{
    booting.require();
    send(Id(ControlCenterController::shared()), "presentAnimated:", false);
    displayPass();
}

void closeControlCenter()
{
    booting.require();
    send(Id(ControlCenterController::shared()), "dismissAnimated:", false);
    displayPass();
}

// Runs at least one frame, even for zero or a negative time, which is clamped to 0. For 0.04 s the
// steps are 1/60, 1/60 and about 0.0067 s, with a display pass after each. The loop ends at 1e-9
// rather than 0 so that a rounding remainder of the subtractions does not add another pass.
void runFor(double seconds)
{
    booting.require();
    constexpr double frame = 1.0 / 60;
    double left = std::max(0.0, seconds);
    do {
        double step = std::min(frame, left);
        RunLoop::main().runFor(step);
        displayPass();
        left -= step;
    } while (left > 1e-9);
}

Ref<LockScreenView> lockScreenView()
{
    booting.require();
    // Asked for anew through the manager at each call; nothing is changed, so no display pass
    // follows.
    return LockScreenManager::shared()->lockScreenViewController()->lockScreenView();
}

}
