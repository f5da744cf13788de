/*
 * Sets the main bundle identifier before loading the tweaks, and returns the loader's list.
 */
#include "sim/Boot.h"

#include "platform/foundation/MainBundle.h"
#include "platform/foundation/TweakLoader.h"

namespace sim {

std::vector<std::string> bootProcess(const std::string& bundleIdentifier)
{
    platform::MainBundle::setIdentifier(bundleIdentifier);
    return platform::TweakLoader::loadTweaks();
}

}
