/*
 * Gives the simulator the tweak library's interface by one of two routes: library() opens the
 * dylib from the device root itself, while loadedLibrary() looks for one already in the process.
 * Both go through lookUpLibraryInterface, and both remember the interface once they have it.
 */
#include "sim/Library.h"

#include "library/startup/LibraryInterfaceLookup.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/MainBundle.h"
#include "sim/VerbError.h"

#include <dlfcn.h>

namespace sim {

static constexpr const char* tessalinePath = "/Library/MobileSubstrate/DynamicLibraries/Tessaline.dylib";

static VerbError unusable(const std::string& why)
{
    return VerbError::failure(std::string("the ") + tessalinePath + " of the device root cannot be used: " + why
        + " (install this build's package in the root: tessaline-sim new-root makes one)");
}

const tessaline::LibraryInterface& library()
{
    // Runs once per process when it succeeds; if the lambda throws, the static stays unset and the
    // next call tries again.
    static const tessaline::LibraryInterface& interface = []() -> const tessaline::LibraryInterface& {
        // Set before dlopen, which runs the library's initialisers; an identifier already there is
        // kept.
        if (platform::MainBundle::identifier().empty())
            platform::MainBundle::setIdentifier("com.wexmoor.tessaline-sim");
        auto path = platform::DevicePath::resolve(tessalinePath);
        void* handle = path ? dlopen(path->c_str(), RTLD_NOW | RTLD_GLOBAL) : nullptr;
        if (!handle)
            throw VerbError::failure(std::string("cannot open ") + tessalinePath + " in the device root: " + (path ? dlerror() : "bad path"));
        auto lookup = tessaline::lookUpLibraryInterface(handle);
        if (!lookup.interface)
            throw unusable(lookup.error);
        return *lookup.interface;
    }();
    return interface;
}

const tessaline::LibraryInterface* loadedLibrary()
{
    // Asked again until the loader has opened the library; a library once
    // loaded stays.
    static const tessaline::LibraryInterface* found = nullptr;
    if (found)
        return found;
    auto lookup = tessaline::lookUpLibraryInterface(RTLD_DEFAULT);
    // No interface and nothing exported means that no library is loaded yet, which is not an
    // error.
    if (!lookup.interface && lookup.exported)
        throw unusable(lookup.error);
    found = lookup.interface;
    return found;
}

std::string deviceFamily(const tessaline::LibraryInterface& library)
{
    auto& name = *library.deviceName;
    // The global may still be null, and the family is then "iPhone".
    return name ? name->text() : "iPhone";
}

}
