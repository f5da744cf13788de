#pragma once

#include <string>
#include <vector>

namespace platform {

// The hooking runtime's loader: for every filter plist in
// "/Library/MobileSubstrate/DynamicLibraries" (in name order) whose
// Filter → Bundles names the process's main bundle identifier, opens the
// ".dylib" of the same name. A broken or unreadable filter plist (one past the
// property-list reader's document limits, 4 MiB, 32 levels, 32,768 objects,
// included), or a library that fails to open, skips that tweak only.
namespace TweakLoader {

constexpr const char* dynamicLibrariesPath = "/Library/MobileSubstrate/DynamicLibraries";

// Answers the file names of the libraries it opened, in load order.
std::vector<std::string> loadTweaks();

}

}
