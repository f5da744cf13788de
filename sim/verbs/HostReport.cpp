// inspect --bundle ID: what the library finds and hooks in a process of that
// bundle identifier.
#include "platform/foundation/Dictionary.h"
#include "platform/runtime/DarwinNotifyCenter.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/RunLoop.h"
#include "hosts/springboard/LockScreenDriver.h"
#include "sim/Boot.h"
#include "sim/Verb.h"

#include <iostream>

using namespace platform;

namespace {

std::string textOf(const Id* global)
{
    return global && *global ? (*global)->description() : "nil";
}

void printPreferencesLine()
{
    auto* preferences = sim::loadedSymbol<Ref<Dictionary>>("preferences");
    std::cout << "preferences: " << (preferences && *preferences ? std::to_string((*preferences)->count()) : "nil") << "\n";
}

void printThemeNameLines()
{
    std::cout << "selectedThemeName: " << textOf(sim::loadedSymbol<Id>("selectedThemeName")) << "\n";
    std::cout << "musicSelectedThemeName: " << textOf(sim::loadedSymbol<Id>("musicSelectedThemeName")) << "\n";
}

void printAfterReload(NotifyCenter*, void*, const Id&, const void*, const Id&)
{
    // Observers run in the order they were added, so the library has reloaded.
    printPreferencesLine();
    printThemeNameLines();
    std::cout.flush();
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
    command.add_option("--bundle", *bundle, "main bundle identifier, for example com.apple.springboard or com.apple.Music")->required();
    command.add_option("--watch", *watch, "stay up that many seconds (real time), printing the preferences again after every reload")->check(CLI::Range(0.0, 86400.0));
    return [bundle, watch](const sim::GlobalOptions&) {
        // The lock-screen process is a host of its own: its classes exist
        // before the loader opens the tweaks, so their hooks install.
        auto loaded = *bundle == "com.apple.springboard" ? springboard::LockScreenDriver::boot() : sim::bootProcess(*bundle);
        auto* deviceName = sim::loadedSymbol<Id>("deviceName");
        auto* isAtLeast71 = sim::loadedSymbol<bool>("isAtLeast71");
        std::cout << "bundle: " << *bundle << "\n";
        std::cout << "loaded: " << joined(loaded) << "\n";
        std::cout << "deviceName: " << textOf(deviceName) << "\n";
        std::cout << "isAtLeast71: " << (isAtLeast71 && *isAtLeast71 ? "true" : "false") << "\n";
        printPreferencesLine();
        std::cout << "preferencesFile: /var/mobile/Library/Preferences/" TESSALINE_PREFERENCES_DOMAIN ".plist\n";
        printThemeNameLines();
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
        if (*watch > 0) {
            CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), nullptr, printAfterReload,
                TESSALINE_PREFERENCES_DOMAIN ".settingschanged", nullptr, SuspensionBehavior::Coalesce);
            RunLoop::main().runRealTime(*watch);
        }
        return 0;
    };
}

const sim::VerbRegistration registration({ "inspect", "start a process with a bundle identifier, load the tweaks and print what the library found and hooked", configure });

}
