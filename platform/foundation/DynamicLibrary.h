#pragma once

#include "platform/foundation/DevicePath.h"

#include <string>
#include <string_view>

namespace platform {

// dlopen for a library in the device root. dlopen takes a path and walks it
// again, so a link put in the file's place after the path was placed would be
// followed, out of the root as well. The file is opened instead from its
// located folder without following a link, checked to be a regular file (a
// FIFO is never waited on), and loaded through that descriptor
// ("/proc/self/fd/N"). Needs /proc, as every Linux host has; and a library
// loaded so has "/proc/self/fd" for its $ORIGIN, so its own dependencies must
// be found without it.
namespace DynamicLibrary {

struct Opened {
    void* handle = nullptr; // dlopen's, when the library loaded
    std::string error;      // why it did not, otherwise
};

// `mode`: dlopen's (RTLD_NOW, RTLD_GLOBAL...).
Opened open(std::string_view devicePath, int mode);
// The same for a place located already.
Opened open(const DevicePath::Location&, int mode);

}

}
