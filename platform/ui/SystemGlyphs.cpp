/*
 * Rasterises small line glyphs from point lists and keeps the results. Each public function passes
 * its own number, the scale and a drawing function to cached, which calls strokeImage only when it
 * holds no image for that pair. Strokes are computed per pixel from the distance to the nearest
 * line segment, which gives smooth edges and round ends and joints.
 */
#include "platform/ui/SystemGlyphs.h"

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace platform::SystemGlyphs {

namespace {

double distanceToSegment(Point p, Point a, Point b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = dx * dx + dy * dy;
    // t is the position along the segment of the point nearest to p, held to 0..1 so that the ends
    // count as round caps. For a (0, 0), b (10, 0) and p (13, 4), t is 1.3, clamped to 1, and the
    // distance is 5. A segment of no length is treated as the point a.
    double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
    double x = a.x + t * dx - p.x, y = a.y + t * dy - p.y;
    return std::sqrt(x * x + y * y);
}

// A polyline of round-capped strokes `width` points wide, in black with
// coverage as alpha (premultiplied), one sample per pixel centre.
Ref<Image> strokeImage(Size points, double scale, const std::vector<Point>& line, double width)
{
    // Rounded up so that a fractional size keeps its last pixels: 13 points at scale 1.5 is 19.5
    // and becomes 20.
    uint32_t w = uint32_t(std::ceil(points.width * scale)), h = uint32_t(std::ceil(points.height * scale));
    auto bitmap = Bitmap::allocate(w, h);
    if (!bitmap)
        return nullptr;
    double half = width * scale / 2;
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = bitmap->row(y);
        for (uint32_t x = 0; x < w; ++x) {
            Point p { x + 0.5, y + 0.5 };
            double nearest = 1e9;
            for (size_t i = 0; i + 1 < line.size(); ++i)
                nearest = std::min(nearest, distanceToSegment(p, { line[i].x * scale, line[i].y * scale }, { line[i + 1].x * scale, line[i + 1].y * scale }));
            // The edge fades over one pixel. A stroke 3 points wide at scale 2 has a half width of
            // 3 pixels: alpha is full up to 2.5 from the line, half at 3 and zero from 3.5.
            double coverage = std::clamp(half + 0.5 - nearest, 0.0, 1.0);
            row[x * 4 + 3] = uint8_t(std::lround(coverage * 255));
        }
    }
    auto image = Image::withBitmap(std::move(bitmap), scale);
    return image ? image->withRenderingMode(Image::RenderingMode::AlwaysTemplate) : nullptr;
}

Ref<Image> cached(int glyph, double scale, Ref<Image> (*draw)(double))
{
    static std::mutex lock;
    static std::map<std::pair<int, double>, Ref<Image>> images;
    // Held while drawing too, so two threads cannot draw the same glyph at the same time.
    std::lock_guard guard(lock);
    auto& image = images[{ glyph, scale }];
    // A failed drawing leaves null in the map, so the next call tries again.
    if (!image)
        image = draw(scale);
    return image;
}

}

Ref<Image> backChevron(double scale)
{
    // The number is part of the cache key and must differ for each glyph. The end points lie 1.5
    // points, half the stroke, from the top and bottom, so the round caps just fit the height.
    return cached(0, scale, [](double s) { return strokeImage({ 13, 21 }, s, { { 11, 1.5 }, { 2, 10.5 }, { 11, 19.5 } }, 3); });
}

Ref<Image> disclosureChevron(double scale)
{
    return cached(1, scale, [](double s) { return strokeImage({ 8, 13 }, s, { { 1.5, 1.5 }, { 6.5, 6.5 }, { 1.5, 11.5 } }, 2); });
}

Ref<Image> checkmark(double scale)
{
    return cached(2, scale, [](double s) { return strokeImage({ 14, 11 }, s, { { 1.5, 6 }, { 5, 9.5 }, { 12.5, 1.5 } }, 2); });
}

}
