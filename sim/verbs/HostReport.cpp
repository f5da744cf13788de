// inspect --bundle ID: what the library finds and hooks in a process of that
// bundle identifier.
#include "library/core/DevicePaths.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/Dictionary.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/RunLoop.h"
#include "hosts/drivers/MusicDriver.h"
#include "hosts/drivers/LockScreenDriver.h"
#include "sim/Boot.h"
#include "sim/Library.h"
#include "sim/Verb.h"

#include <algorithm>
#include <chrono>
#include <iostream>

using namespace platform;

namespace {

// A global of the library as this process has it; with no library loaded
// (no global), nil.
template<typename T>
std::string textOf(const Ref<T>* global)
{
    return global && *global ? (*global)->description() : "nil";
}

void printPreferencesLine(const tessaline::LibraryInterface* library)
{
    auto* preferences = library ? library->preferences->get() : nullptr;
    std::cout << "preferences: " << (preferences ? std::to_string(preferences->count()) : "nil") << "\n";
}

void printThemeNameLines(const tessaline::LibraryInterface* library)
{
    std::cout << "selectedThemeName: " << textOf(library ? library->selectedThemeName : nullptr) << "\n";
    std::cout << "musicSelectedThemeName: " << textOf(library ? library->musicSelectedThemeName : nullptr) << "\n";
}

long reloadsPrinted = 0;

void printAfterReload(NotifyCenter*, void*, const Id&, const void*, const Id&)
{
    // Observers run in the order they were added, so the library has reloaded.
    auto* library = sim::loadedLibrary();
    printPreferencesLine(library);
    printThemeNameLines(library);
    std::cout.flush();
    ++reloadsPrinted;
}

// Stays up for `seconds` of real time, or until `reloadLimit` reloads (0:
// no limit) have been printed.
void watchReloads(double seconds, long reloadLimit)
{
    const char* notification = tessaline::core::preferencesChangedNotification;
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), nullptr, printAfterReload, notification, nullptr, SuspensionBehavior::Coalesce);
    // From here on a post reaches this process: whoever drives it may start.
    std::cout << "watching: " << notification << "\n";
    std::cout.flush();
    // The run loop cannot be stopped from inside, so it runs in short slices
    // and the limit is checked between them.
    constexpr double slice = 0.05;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        double left = seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (left <= 0 || (reloadLimit > 0 && reloadsPrinted >= reloadLimit))
            return;
        RunLoop::main().runRealTime(std::min(left, slice));
    }
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (auto& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text.empty() ? "none" : text;
}

sim::VerbRunner configure(CLI::App& command)
{
    auto bundle = std::make_shared<std::string>();
    auto watch = std::make_shared<double>(0);
    auto reloads = std::make_shared<long>(0);
    command.add_option("--bundle", *bundle, "main bundle identifier, for example com.apple.springboard or com.apple.Music")->required();
    auto* watching = command.add_option("--watch", *watch, "stay up that many seconds (real time), printing the preferences again after every reload")->check(CLI::Range(0.0, 86400.0));
    command.add_option("--reloads", *reloads, "with --watch: stop after that many reloads")->check(CLI::Range(1L, 1000000L))->needs(watching);
    return [bundle, watch, reloads](const sim::GlobalOptions&) {
        // The lock screen and the Music app are hosts of their own: their
        // classes exist before the loader opens the tweaks, so their hooks
        // install.
        auto loaded = *bundle == "com.apple.springboard" ? springboard::LockScreenDriver::boot()
            : *bundle == "com.apple.Music"               ? music::MusicDriver::boot()
                                                         : sim::bootProcess(*bundle);
        auto* library = sim::loadedLibrary();
        std::cout << "bundle: " << *bundle << "\n";
        std::cout << "loaded: " << joined(loaded) << "\n";
        std::cout << "deviceName: " << textOf(library ? library->deviceName : nullptr) << "\n";
        std::cout << "isAtLeast71: " << (library && *library->isAtLeast71 ? "true" : "false") << "\n";
        printPreferencesLine(library);
        std::cout << "preferencesFile: " << tessaline::core::preferencesFilePath << "\n";
        printThemeNameLines(library);
        // The library's own: another tweak in the process hooks it too.
        auto hooks = installedHooks();
        std::erase_if(hooks, [](const HookRecord& hook) { return hook.installer != "Tessaline.dylib"; });
        std::cout << "hooks: " << hooks.size() << "\n";
        for (auto& hook : hooks) {
            std::string selector = (hook.classSide ? "+" : "") + hook.selector;
            if (hook.kind == HookRecord::Kind::Replace)
                std::cout << "hook: replace " << hook.className << " " << selector << "\n";
            else
                std::cout << "hook: add " << hook.className << " " << selector << " " << hook.typeEncoding << "\n";
        }
        std::cout.flush();
        if (*watch > 0)
            watchReloads(*watch, *reloads);
        return 0;
    };
}

const sim::VerbRegistration registration({ "inspect", "start a process with a bundle identifier, load the tweaks and print what the library found and hooked", configure });

}
