#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The one place a device path ("/var/mobile/Library/Preferences/...", as the
// code writes it) becomes a place on this machine: under the device root,
// which comes from TESSALINE_DEVICE_ROOT unless a process sets it.
//
// Nothing the root holds can lead out of it. A path that is not absolute, or
// that has a "." or ".." component, names nothing. Symbolic links on the way
// are followed as the device would follow them: an absolute target from the
// device root (never from this machine's "/"), a relative one from the link's
// folder. A target that climbs above the root with "..", or a chain of more
// than `maximumLinks` links, or a place deeper than `maximumDepth` folders,
// names nothing.
namespace DevicePath {

constexpr int maximumLinks = 40;
constexpr size_t maximumDepth = 64;

std::filesystem::path root();
void setRoot(std::filesystem::path);

// Where a device path is, every link on the way already followed.
struct Location {
    // The folder that holds the entry, open for use with the *at calls; not
    // open when a folder on the way is missing (or not a folder), so nothing
    // can be read or made there.
    FileDescriptor folder;
    // The entry's name in `folder` ("." for the root itself); a link only if
    // one was planted since.
    std::string name;
    // The same place as a path of this machine, with no link in it.
    std::filesystem::path hostPath;
};

// The file layer's form: operations on `folder` and `name` with O_NOFOLLOW
// cannot be led out of the root by a link planted after the resolution.
std::optional<Location> locate(std::string_view devicePath);
// For what only takes a path: `hostPath` of locate(). It is walked again when
// used, so a link planted since is followed; libraries are opened through
// DynamicLibrary, files through FileManager and FileVersion.
std::optional<std::filesystem::path> resolve(std::string_view devicePath);

// Whether a single name taken from outside (a theme name, a listed entry) can
// stand as one path component: not empty, no "/", not "." or "..".
bool isSafeComponent(std::string_view name);

}

}
