#pragma once

#include "platform/foundation/Geometry.h"

#include <cmath>

// Geometry from outside (a host, a theme's metrics) may hold NaN or
// infinities; the toolkit stores only finite numbers, so layout and drawing
// never see them.
namespace platform::FiniteGeometry {

inline double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

inline Point finite(Point point) { return { finiteOr(point.x, 0), finiteOr(point.y, 0) }; }
inline Size finite(Size size) { return { finiteOr(size.width, 0), finiteOr(size.height, 0) }; }

// Finite, with a negative width or height turned into the same area on the
// other side of the origin.
inline Rect upright(Rect rect)
{
    Rect result(finite(rect.origin), finite(rect.size));
    if (result.size.width < 0) {
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0) {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

}
