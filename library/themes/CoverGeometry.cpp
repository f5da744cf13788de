/*
 * Turns a theme's metrics into frames by arithmetic alone, keeping no state; the lock screen's own
 * moves are made separately and passed in as offsets.
 */
#include "library/themes/CoverGeometry.h"

#include <algorithm>

namespace tessaline::themes {

CoverGeometry coverGeometry(const ThemeMetrics& m, platform::Point anchor, std::span<const CoverOffset> offsets)
{
    // With artwork at -100, back at -110 and overlay at -105, minX is -110. An anchor at 160 puts
    // the container at 50 and the artwork at 10 inside it, which is 60 in the host, the same as
    // 160 - 100.
    double minX = std::min({ m.artworkOriginX, m.backOriginX, m.overlayOriginX });
    double minY = std::min({ m.artworkOriginY, m.backOriginY, m.overlayOriginY });
    double width = std::max({ m.artworkSizeX, m.backSizeX, m.overlaySizeX });
    double height = std::max({ m.artworkSizeY, m.backSizeY, m.overlaySizeY });

    CoverGeometry geometry;
    geometry.container = { anchor.x + minX, anchor.y + minY, width, height };
    for (auto& offset : offsets)
        geometry.container = geometry.container.offsetBy(offset.dx, offset.dy);
    geometry.background = { m.backOriginX - minX, m.backOriginY - minY, m.backSizeX, m.backSizeY };
    geometry.artwork = { m.artworkOriginX - minX, m.artworkOriginY - minY, m.artworkSizeX, m.artworkSizeY };
    geometry.overlay = { m.overlayOriginX - minX, m.overlayOriginY - minY, m.overlaySizeX, m.overlaySizeY };
    return geometry;
}

std::vector<CoverOffset> lockScreenCoverOffsets(const ThemeMetrics& metrics, double mainScreenHeight, double manualOffsetX, double manualOffsetY)
{
    std::vector<CoverOffset> offsets;
    // An exact match: a height of 568 adds no legacy move.
    if (mainScreenHeight == 480)
        offsets.push_back({ 0, metrics.legacyOffset });
    offsets.push_back({ manualOffsetX, manualOffsetY });
    return offsets;
}

}
