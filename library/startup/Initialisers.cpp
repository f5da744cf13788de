// The library's two load-time initialisers, run in this order when the
// loader opens it. Everything else the library does happens later, inside
// replaced or added methods, when the host calls them.
#include "library/core/DeviceIdiom.h"
#include "library/core/DevicePaths.h"
#include "library/core/Globals.h"
#include "library/startup/HostHookTables.h"
#include "library/core/Preferences.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DynamicLibrary.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/String.h"
#include "platform/foundation/VersionCompare.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <dlfcn.h>

using namespace platform;

namespace {

constexpr const char* artworkPluginPath = "/System/Library/SpringBoardPlugins/NowPlayingArtLockScreen.lockbundle/NowPlayingArtLockScreen";

Id currentDevice()
{
    return send<Id>(objc_getClass("UIDevice"), "currentDevice");
}

__attribute__((constructor(102))) void installHooks()
{
    if (tessaline::core::deviceReportsPad())
        deviceName = String::make("iPad");

    // Makes the plug-in's classes exist before the hooks below look them up;
    // where it does not load, those hooks find no class.
    DynamicLibrary::open(artworkPluginPath, RTLD_NOW);

    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), nullptr, reloadPreferences,
        tessaline::core::preferencesChangedNotification, nullptr, SuspensionBehavior::Coalesce);

    reloadPreferences(nullptr, nullptr, nullptr, nullptr, nullptr);

    std::string host = MainBundle::identifier();
    if (host == "com.apple.springboard")
        tessaline::core::installHookRows(tessaline::startup::lockScreenHookRows());
    else if (host == "com.apple.Music")
        tessaline::core::installHookRows(tessaline::startup::musicHookRows());
}

__attribute__((constructor(103))) void initVersionFlags()
{
    auto version = stringValue(send<Id>(currentDevice(), "systemVersion"));
    isAtLeast71 = compareVersions(version.value_or(""), "7.1") >= 0;
    IDNumberObject = newPlainObject();
}

}
