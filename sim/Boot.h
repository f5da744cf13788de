#pragma once

#include <string>
#include <vector>

namespace sim {

// Makes this process the host with that main bundle identifier and runs the
// tweak loader, as the device does when a program starts. Answers the file
// names of the tweaks it opened.
std::vector<std::string> bootProcess(const std::string& bundleIdentifier);

// Opens the installed Tessaline.dylib directly, in a process that is neither
// host (its initialisers still run and install nothing), for verbs that use its
// classes and functions without a host. Throws when it cannot be opened.
void* openTessaline();
void* tessalineSymbol(const char* name);

void* loadedSymbolAddress(const char* name);

// A symbol of whatever the loader opened into this process (nil when no
// loaded library exports it): how the simulator reads the library's exported
// globals without loading anything itself.
template<typename T>
T* loadedSymbol(const char* name)
{
    return static_cast<T*>(loadedSymbolAddress(name));
}

}
