#pragma once

#include "library/startup/LibraryInterface.h"

#include <string>

namespace sim {

// The interface of the Tessaline.dylib installed in the device root: the one
// a loader already opened, or else opened now in a process that is neither
// host (its initialisers run and install nothing), for verbs that use the
// library's classes and functions without a host. Throws a VerbError when it
// cannot be opened or is another build's.
const tessaline::LibraryInterface& library();

// The interface of the library the tweak loader opened into this process;
// nil when it opened none. Throws a VerbError when the one it opened is
// another build's.
const tessaline::LibraryInterface* loadedLibrary();

// The library's own device-family word, "iPhone" or "iPad".
std::string deviceFamily(const tessaline::LibraryInterface&);

}
