#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AffineTransform.h"

#include <cairo.h>
#include <memory>
#include <string_view>
#include <map>
#include <tuple>
#include <vector>

namespace platform {

class Font;

struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

// The drawing operations the compositor is made of, on a cairo context whose
// user space is points. Images become cairo surfaces once per canvas.
class Canvas {
public:
    explicit Canvas(cairo_t*);

    void save();
    void restore();
    void translate(double x, double y);
    // Applies the transform about the centre of a box of `size`. False (and
    // nothing applied) when the transform flattens everything to a line.
    bool transformAboutCentre(const AffineTransform&, Size);
    void clipRoundedRect(Rect, double radius);

    // Pattern colours tile their image from the origin of the current space.
    void fill(Rect, double radius, const Color&);
    // A border of `width` inside the rectangle's edge.
    void strokeInside(Rect, double radius, double width, const Color&);
    void fillLinearGradient(Rect, double radius, const std::vector<Ref<Color>>&, const std::vector<double>& locations, Point start, Point end);
    // The image stretched into the rectangle, or its shape in `tint`.
    void drawImage(const Image&, Rect, const Color* tint = nullptr);
    // One line, vertically centred in the box, cut with an ellipsis to its
    // width; alignment 0 left, 1 centre, 2 right.
    void drawText(std::string_view, const Font&, const Color&, Rect box, long alignment);

    // Groups: what is drawn between begin and end becomes a pattern.
    void beginGroup();
    CairoPattern endGroup();
    void paint(const CairoPattern&, double alpha);
    // The content where the mask's alpha lets it through.
    void paintMasked(const CairoPattern& content, const CairoPattern& mask);
    // The old look turning into the new one: a linear blend of the two.
    void paintBlend(const CairoPattern& from, const CairoPattern& to, double progress);

private:
    // False for a colour that draws nothing (a pattern without pixels).
    bool setSource(const Color&);
    // One surface for each bitmap and reduction drawn in a render.
    cairo_surface_t* surfaceFor(const Bitmap&, Reduction = {});
    void roundedRectPath(Rect, double radius);

    cairo_t* m_cairo;
    std::map<std::tuple<const Bitmap*, uint32_t, uint32_t>, CairoSurface> m_surfaces;
};

}
