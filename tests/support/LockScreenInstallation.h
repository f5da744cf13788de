#pragma once

#include "TemporaryDeviceRoot.h"

namespace testing_support {

// Lays a device root out for the lock-screen process: the now-playing
// plug-in where the device keeps it, and as asked the injected library (as
// its package installs it) and the lock-screen replacement's stand-in with
// its switch.
struct LockScreenInstallation {
    bool plugin = true;
    bool tessaline = true;
    bool convergence = false;
    bool convergenceEnabled = true;
};
void installLockScreenProcess(const TemporaryDeviceRoot&, const LockScreenInstallation& = {});

// The plug-in's device path and its replacement's preferences file.
constexpr const char* nowPlayingPluginPath = "/System/Library/SpringBoardPlugins/NowPlayingArtLockScreen.lockbundle/NowPlayingArtLockScreen";
constexpr const char* convergencePreferencesPath = "/var/mobile/Library/Preferences/com.standin.convergence.plist";

}
