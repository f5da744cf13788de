#pragma once

#include "platform/foundation/Dictionary.h"

#include <span>
#include <string_view>

namespace tessaline::themes {

// The geometry of one device family of a theme, in points relative to the
// cover's anchor point (y grows downwards). Each value was read as a
// single-precision float, so a metric written 12.75 or 0.1 carries float
// rounding into the double arithmetic of the geometry.
struct ThemeMetrics {
    double artworkOriginX = 0;
    double artworkOriginY = 0;
    double artworkSizeX = 0;
    double artworkSizeY = 0;
    double backOriginX = 0;
    double backOriginY = 0;
    double backSizeX = 0;
    double backSizeY = 0;
    double overlayOriginX = 0;
    double overlayOriginY = 0;
    double overlaySizeX = 0;
    double overlaySizeY = 0;
    // Lock screen only, on 480-point screens.
    double legacyOffset = 0;
    // Music app only, always.
    double musicOffset = 0;

    bool operator==(const ThemeMetrics&) const = default;
};

struct ThemeMetricsKey {
    const char* name;
    double ThemeMetrics::*field;
};

// "ArtworkOriginX" … "MusicOffset", in the package's documented order.
std::span<const ThemeMetricsKey> themeMetricsKeys();

// Numbers and strings read by their leading number; a missing key, a nil
// dictionary or a value of any other type reads as 0.
ThemeMetrics themeMetricsFromDictionary(const platform::Dictionary*);

// The theme's "Metrics.plist" for the device family; all zero when the file is
// missing, unreadable, past the property-list reader's document limits (4 MiB,
// 32 levels, 32,768 objects), or the name names no theme.
ThemeMetrics readThemeMetrics(std::string_view themeName, std::string_view deviceFamily);

}
