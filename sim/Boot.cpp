#include "sim/Boot.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/TweakLoader.h"

#include <dlfcn.h>
#include <stdexcept>

namespace sim {

std::vector<std::string> bootProcess(const std::string& bundleIdentifier)
{
    platform::MainBundle::setIdentifier(bundleIdentifier);
    return platform::TweakLoader::loadTweaks();
}

static constexpr const char* tessalinePath = "/Library/MobileSubstrate/DynamicLibraries/Tessaline.dylib";

void* openTessaline()
{
    static void* handle = [] {
        if (platform::MainBundle::identifier().empty())
            platform::MainBundle::setIdentifier("com.wexmoor.tessaline-sim");
        auto path = platform::DevicePath::resolve(tessalinePath);
        void* opened = path ? dlopen(path->c_str(), RTLD_NOW | RTLD_GLOBAL) : nullptr;
        if (!opened)
            throw std::runtime_error(std::string("cannot open ") + tessalinePath + " in the device root: " + (path ? dlerror() : "bad path"));
        return opened;
    }();
    return handle;
}

void* tessalineSymbol(const char* name)
{
    void* symbol = dlsym(openTessaline(), name);
    if (!symbol)
        throw std::runtime_error(std::string("Tessaline.dylib does not export ") + name);
    return symbol;
}

}

namespace sim {

void* loadedSymbolAddress(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

}
