/*
 * Boots one host, the lock screen or the Music app, inside the benchmark process with the
 * library's hooks in place. Both boots keep one order: device files and preferences, host classes,
 * bundle identifier, preferences reload, hooks, then the driver's boot. `booted` remembers which
 * host won the process, so asking again for that host returns true without repeating the work, and
 * asking for the other returns false. settle reads it too, to run the right driver.
 */
#include "RestyledHosts.h"

#include "BenchDevice.h"
#include "hosts/music/MusicClasses.h"
#include "hosts/drivers/MusicDriver.h"
#include "hosts/drivers/LockScreenDriver.h"
#include "hosts/springboard/SpringBoard.h"
#include "library/core/DevicePaths.h"
#include "library/core/Globals.h"
#include "library/core/HookTable.h"
#include "library/startup/HostHookTables.h"
#include "library/core/Preferences.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"

#include <stdexcept>
#include <dlfcn.h>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace RestyledHosts {

namespace {

constexpr const char* preferencesPath = tessaline::core::preferencesFilePath;
constexpr const char* pluginPath = "/System/Library/SpringBoardPlugins/NowPlayingArtLockScreen.lockbundle/NowPlayingArtLockScreen";

enum class Host { None, LockScreen, Music };
Host booted = Host::None;

// The preferences are written after the demo content is copied, so the copy cannot overwrite them,
// and before either boot reloads them.
void prepareDevice(const Ref<Dictionary>& preferences)
{
    auto& device = BenchDevice::shared();
    device.setScale(2);
    fs::copy(TESSALINE_BENCH_DEMO_CONTENT, device.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(device.root() / "var/mobile/Library/Preferences");
    if (auto written = PropertyList::writeFile(preferencesPath, preferences); !written)
        throw std::runtime_error("cannot write the preferences: " + written.reason());
}

}

bool bootLockScreen()
{
    // A lock screen booted directly through its driver leaves `booted` at None, so the second test
    // catches it and the answer is false: its host started without these hooks.
    if (booted != Host::None || springboard::LockScreenDriver::isBooted())
        return booted == Host::LockScreen;
    booted = Host::LockScreen;
    prepareDevice(Dictionary::make({ { "SelectedTheme", String::make("Picture Disc") }, { "ArtworkBG", Number::make(true) }, { "colourFromArtwork", Number::make(true) } }));
    // pluginPath is a path on the device; copy_file and dlopen work on the real file system and
    // need the resolved one.
    auto plugin = *DevicePath::resolve(pluginPath);
    fs::create_directories(plugin.parent_path());
    fs::copy_file(NOW_PLAYING_PLUGIN_FILE, plugin, fs::copy_options::overwrite_existing);
    springboard::registerClasses();
    MainBundle::setIdentifier("com.apple.springboard");
    dlopen(plugin.c_str(), RTLD_NOW);
    reloadPreferences(nullptr, nullptr, nullptr, nullptr, nullptr);
    isAtLeast71 = true;
    // The hooks go in once the host's classes are registered and before the boot, so that the boot
    // itself already runs through them.
    tessaline::core::installHookRows(tessaline::startup::lockScreenHookRows());
    springboard::LockScreenDriver::boot({ false });
    springboard::LockScreenDriver::lock();
    return true;
}

bool bootMusic()
{
    // A bundle identifier already set means that some host has claimed the process, even one not
    // booted from here; with `booted` still None the result is false.
    if (booted != Host::None || !MainBundle::identifier().empty())
        return booted == Host::Music;
    booted = Host::Music;
    prepareDevice(Dictionary::make({ { "MusicSelectedTheme", String::make("Instant Photo") }, { "MusicArtworkBG", Number::make(true) },
        { "MusicBackgroundMode", Number::make(int64_t(0)) }, { "MusicColourFromArtwork", Number::make(true) } }));
    music::registerClasses();
    MainBundle::setIdentifier("com.apple.Music");
    reloadPreferences(nullptr, nullptr, nullptr, nullptr, nullptr);
    isAtLeast71 = true;
    tessaline::core::installHookRows(tessaline::startup::musicHookRows());
    music::MusicDriver::boot({ false });
    music::MusicDriver::showNowPlaying();
    return true;
}

// Lets the host run for half a second with the timer paused, so that work left over from one
// change is neither counted nor carried into the next. It resumes the timer at the end, so it
// belongs inside the timed loop, with the timer running.
void settle(benchmark::State& state)
{
    state.PauseTiming();
    if (booted == Host::LockScreen)
        springboard::LockScreenDriver::runFor(0.5);
    else if (booted == Host::Music)
        music::MusicDriver::runFor(0.5);
    state.ResumeTiming();
}

}
