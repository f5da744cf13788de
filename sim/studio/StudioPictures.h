#pragma once

#include "sim/studio/StudioRoot.h"

#include <bitset>
#include <span>
#include <string_view>

namespace sim::studio {

// The six pictures the studio shows: the lock screen and the Music screen
// on the 568-point phone, the 480-point phone and the pad.
struct StudioPicture {
    const char* name; // in the page and its URL: "iphone-480-music"
    const char* device; // as --device names it
    Screen screen;
};
std::span<const StudioPicture> studioPictures();

// A choice of them, by their place in studioPictures().
using PictureSet = std::bitset<6>;
PictureSet allPictures();
PictureSet picturesOf(Screen);
// Those that read the theme's files for a family ("iPhone", "iPad").
PictureSet picturesOfFamily(std::string_view family);
// Those a metric of a family's "Metrics.plist" moves: "LegacyOffset" only
// those of 480-point screens on the lock screen, "MusicOffset" only Music.
PictureSet picturesShowingMetric(std::string_view family, std::string_view key);

}
