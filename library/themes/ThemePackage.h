#pragma once

#include "library/themes/ThemeMetrics.h"
#include "library/themes/ThemePaths.h"
#include "platform/graphics/Image.h"

#include <string_view>

namespace tessaline::themes {

// One theme file decoded as an image; nil when it is missing, does not decode,
// is larger than theme images may be (ImageCodec::themeImageLimit), or the
// name names no theme.
platform::Ref<platform::Image> themeImage(std::string_view themeName, std::string_view deviceFamily, ThemeFile);

// Everything a themed cover is built from, for one device family. A theme
// without that family's folder (or a name that names no theme) reads as a
// theme with no files: zero metrics and no images.
struct ThemePackage {
    ThemeMetrics metrics;
    platform::Ref<platform::Image> mask;
    platform::Ref<platform::Image> background;
    platform::Ref<platform::Image> overlay;
    platform::Ref<platform::Image> placeholder; // "Default.png"
};

ThemePackage readThemePackage(std::string_view themeName, std::string_view deviceFamily);

}
