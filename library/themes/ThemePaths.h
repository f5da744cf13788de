#pragma once

#include "library/core/DevicePaths.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessaline::themes {

using core::themesRoot;

// The files of one device family of a theme. Every one of them is optional.
enum class ThemeFile {
    Metrics,
    Mask,
    Background,
    Overlay,
    Default,
};

// The device path of a theme file: the file's format filled with the themes
// root, the theme name and the device-family word ("iPhone" or "iPad").
// A name that could leave the themes root ("a/b", ".", "..", empty) names no
// theme, and so no file.
std::optional<std::string> themeFilePath(std::string_view themeName, std::string_view deviceFamily, ThemeFile);

// Whether a name taken from outside (the preferences, a listing) can name a
// theme folder.
bool isThemeName(std::string_view);

}
