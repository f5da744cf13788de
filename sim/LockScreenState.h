#pragma once

#include "library/startup/LibraryInterface.h"
#include "platform/render/ViewTreeDump.h"

#include <string>

namespace sim {

// The lock screen's shared globals as the library holds them, read through
// its interface: "currentArtwork" ({"size": [w, h], "scale": s,
// "trackIdentifier": the text its identifier carrier holds for it, or null}
// or null), "pCol", "sCol", "bCol" ([r, g, b, a] or null),
// "lockScreenActive", "isConvergence", "convergenceConfigured",
// "artworkChangedForSameTrack", "lsClockOrigY", "selectedThemeName" (text or
// null), and whether "activeTLLockScreenView", "backgroundArtworkView",
// "backgroundArtworkDarkenView" and "backgroundColourView" exist.
std::string lockScreenStateJson(const tessaline::LibraryInterface&);

// The views the library holds in its globals, under the globals' names, for
// the tree dump's roles.
platform::ViewTreeDump::Names lockScreenViewNames(const tessaline::LibraryInterface&);

}
