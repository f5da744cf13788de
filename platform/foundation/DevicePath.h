#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The one place a device path ("/var/mobile/Library/Preferences/...", as the
// code writes it) becomes a host path: under the device root, which comes
// from TESSALINE_DEVICE_ROOT unless a process sets it. A path that is not
// absolute, or that has a "." or ".." component, names nothing: no device
// path may leave the root.
namespace DevicePath {

std::filesystem::path root();
void setRoot(std::filesystem::path);

std::optional<std::filesystem::path> resolve(std::string_view devicePath);

// Whether a single name taken from outside (a theme name, a listed entry) can
// stand as one path component: not empty, no "/", not "." or "..".
bool isSafeComponent(std::string_view name);

}

}
