/*
 * Reads a theme's metrics file into a plain struct, driven by one table that pairs each key with
 * its field. Failure at any step, from a refused name to a missing file, ends in zeros and not in
 * an error.
 */
#include "library/themes/ThemeMetrics.h"

#include "library/themes/ThemePaths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ValueConversions.h"

#include <array>

namespace tessaline::themes {

namespace {

// The size must follow the rows: with 15 and only 14 rows, the last entry would hold a null name
// and a null member pointer, which the reading loop would then use.
constexpr std::array<ThemeMetricsKey, 14> keys { {
    { "ArtworkOriginX", &ThemeMetrics::artworkOriginX },
    { "ArtworkOriginY", &ThemeMetrics::artworkOriginY },
    { "ArtworkSizeX", &ThemeMetrics::artworkSizeX },
    { "ArtworkSizeY", &ThemeMetrics::artworkSizeY },
    { "BackOriginX", &ThemeMetrics::backOriginX },
    { "BackOriginY", &ThemeMetrics::backOriginY },
    { "BackSizeX", &ThemeMetrics::backSizeX },
    { "BackSizeY", &ThemeMetrics::backSizeY },
    { "OverlayOriginX", &ThemeMetrics::overlayOriginX },
    { "OverlayOriginY", &ThemeMetrics::overlayOriginY },
    { "OverlaySizeX", &ThemeMetrics::overlaySizeX },
    { "OverlaySizeY", &ThemeMetrics::overlaySizeY },
    { "LegacyOffset", &ThemeMetrics::legacyOffset },
    { "MusicOffset", &ThemeMetrics::musicOffset },
} };

}

std::span<const ThemeMetricsKey> themeMetricsKeys()
{
    return keys;
}

ThemeMetrics themeMetricsFromDictionary(const platform::Dictionary* dictionary)
{
    ThemeMetrics metrics;
    if (!dictionary)
        return metrics;
    for (auto& key : keys)
        metrics.*key.field = platform::floatValue(dictionary->objectForKey(key.name));
    return metrics;
}

ThemeMetrics readThemeMetrics(std::string_view themeName, std::string_view deviceFamily)
{
    auto path = themeFilePath(themeName, deviceFamily, ThemeFile::Metrics);
    if (!path)
        return {};
    // The temporary that owns the dictionary lasts until the call returns, so the bare pointer
    // stays valid throughout.
    return themeMetricsFromDictionary(platform::PropertyList::readDictionary(*path).get());
}

}
