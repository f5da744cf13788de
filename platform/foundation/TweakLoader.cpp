/*
 * Walks the tweak folder, tests each property list's bundle filter against the main bundle's
 * identifier and opens the library beside each one that matches. loadTweaks drives the walk and
 * filterMatches decides on a single list. The hook installer name is state shared with the hooking
 * runtime, so it is set before each open and cleared right after it.
 */
#include "platform/foundation/TweakLoader.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DynamicLibrary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Hooking.h"

#include <cstdio>
#include <dlfcn.h>

namespace platform::TweakLoader {

static bool filterMatches(const Ref<Dictionary>& filterPlist, const std::string& bundleIdentifier)
{
    // A list that could not be read, or a missing key, passes nil along to the test on bundles and
    // so counts as no match.
    auto filter = cast<Dictionary>(filterPlist ? filterPlist->objectForKey("Filter") : Id());
    auto bundles = cast<Array>(filter ? filter->objectForKey("Bundles") : Id());
    if (!bundles)
        return false;
    for (auto& bundle : bundles->items()) {
        if (isEqualToString(bundle, bundleIdentifier))
            return true;
    }
    return false;
}

std::vector<std::string> loadTweaks()
{
    std::vector<std::string> loaded;
    std::string bundleIdentifier = MainBundle::identifier();
    std::string folder = dynamicLibrariesPath;
    for (auto& name : FileManager::contentsOfDirectory(folder)) {
        if (!name.ends_with(".plist") || !DevicePath::isSafeComponent(name))
            continue;
        if (!filterMatches(PropertyList::readDictionary(folder + "/" + name), bundleIdentifier))
            continue;
        // Six is the length of ".plist", so "Demo.plist" gives "Demo.dylib".
        std::string library = name.substr(0, name.size() - 6) + ".dylib";
        // The hooks its initialisers install are its own.
        setHookInstaller(library);
        // RTLD_NOW binds functions during the open, so an unresolved one fails here and not at a
        // later call.
        auto opened = DynamicLibrary::open(folder + "/" + library, RTLD_NOW | RTLD_GLOBAL);
        // Cleared before the result is tested, so that a failed open does not leave its name on
        // hooks installed later.
        setHookInstaller({});
        if (!opened.handle) {
            // The device's loader says so in its log; the host goes on.
            std::fprintf(stderr, "TweakLoader: cannot open %s: %s\n", library.c_str(), opened.error.c_str());
            continue;
        }
        loaded.push_back(library);
    }
    return loaded;
}

}
