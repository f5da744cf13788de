#pragma once

#include "library/themes/ThemeMetrics.h"
#include "platform/foundation/Geometry.h"

#include <span>
#include <vector>

namespace tessaline::themes {

// One move of the cover container, applied after the theme's own position.
struct CoverOffset {
    double dx = 0;
    double dy = 0;
};

// Where a themed cover's views go. The container's frame is in the host
// view's coordinates; the three layers' frames are in the container's.
struct CoverGeometry {
    platform::Rect container;
    platform::Rect background;
    platform::Rect artwork;
    platform::Rect overlay;
};

// The one composition rule of a themed cover, for the lock screen and the
// Music app alike. The container is as wide as the widest layer and as tall as
// the tallest (not the union of the frames: an offset layer may reach beyond
// it), its top-left corner at the anchor plus the smallest origins, then moved
// by each offset in order. Each layer keeps its place relative to the others.
CoverGeometry coverGeometry(const ThemeMetrics&, platform::Point anchor, std::span<const CoverOffset> offsets);

// The lock screen's moves, in their fixed order: the theme's "LegacyOffset"
// down when the main screen is exactly 480 points tall, then the user's
// manual offsets. "MusicOffset" is not the lock screen's.
std::vector<CoverOffset> lockScreenCoverOffsets(const ThemeMetrics&, double mainScreenHeight, double manualOffsetX, double manualOffsetY);

}
