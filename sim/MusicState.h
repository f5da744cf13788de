#pragma once

#include "library/startup/LibraryInterface.h"
#include "platform/render/ViewTreeDump.h"

#include <string>

namespace sim {

// The Music app's shared globals as the library holds them, read through its
// interface: "musicCurrentArtwork" ({"size": [w, h], "scale": s,
// "trackIdentifier": text or null} or null), "musicPCol", "musicSCol",
// "musicBCol" ([r, g, b, a] or null), "musicColoursReset", "flipsideActive",
// "canUpdateSlider", "musicSelectedThemeName" and "oldThemeName" (text or
// null), whether "musicTLContainerView", "musicTLArtworkView",
// "musicBlurredBGView", "progressBGView", "volumeBGView" and
// "scrubThumbView" exist, and "musicTLContainerViewIdentity" (a number that
// changes only when the cover is rebuilt, or null).
std::string musicStateJson(const tessaline::LibraryInterface&);

// The views the library holds in its Music globals, under the globals'
// names, for the tree dump's roles.
platform::ViewTreeDump::Names musicViewNames(const tessaline::LibraryInterface&);

}
