#pragma once

#include "hosts/drivers/BootOnce.h"
#include "platform/foundation/Dictionary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace springboard {

class LockScreenView;

// One track as the now-playing application describes it.
struct Track {
    // The encoded artwork (PNG or JPEG) as "artworkData"; none: no artwork.
    std::optional<std::vector<uint8_t>> artworkData;
    // "uniqueIdentifier"; none: the information has no identifier.
    std::optional<int64_t> uniqueIdentifier;
    std::string title;
    std::string artist;
    std::string album;
    double duration = 0;
    double elapsed = 0;
    bool isExplicit = false;
};

// Drives the lock-screen process as a person and the device's own services
// do, for the simulator and the tests. Everything happens on the main run
// loop's virtual clock: a step returns at once, and runFor() lets time pass,
// with a display pass (the layout of every window) at each frame, as the
// device lays out what changed before it draws.
//
// A process holds one SpringBoard: boot once, then drive it.
namespace LockScreenDriver {

using BootOptions = hosts::BootOptions;

// Registers the process's classes, makes this process "com.apple.springboard",
// runs the tweak loader (unless asked not to), then launches SpringBoard.
// Answers the tweaks the loader opened, in load order.
std::vector<std::string> boot(BootOptions = {});
bool isBooted();

// The power button and the unlock slider:
// SBLockScreenManager lockUIFromSource:withOptions: and unlockUIFromSource:withOptions:.
void lock();
void unlock();

// The information a track's player hands the media controller.
platform::Ref<platform::Dictionary> nowPlayingInfo(const Track&);
// The music starts (setPlaying: YES, if it was not playing) and the track's
// information arrives (setNowPlayingInfo:).
void play(const Track&);
// Any information, as the media service delivers it (of any type).
void deliverNowPlayingInfo(platform::Id info);
void pause();
void resume();
// The music app quits: no now-playing information any more.
void stopMusic();

// A notification arrives on the lock screen (the bulletin board's
// observer:addBulletin:forFeed:).
void deliverNotification(const std::string& appName, const std::string& message);

void openControlCenter();
void closeControlCenter();

// Lets `seconds` pass on the run loop's clock in frames of 1/60 second.
void runFor(double seconds);
// Long enough for everything a step started to end: delayed performs
// (0.3 s at most), animations and cross-dissolves (0.2 s).
constexpr double settleTime = 1.0;

platform::Ref<LockScreenView> lockScreenView();

}

}
