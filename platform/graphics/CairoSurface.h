#pragma once

#include "platform/graphics/Bitmap.h"

#include <cairo.h>
#include <memory>

namespace platform {

// The one boundary between our RGBA8 premultiplied bitmaps and cairo's
// native-endian premultiplied ARGB32 surfaces (bytes B, G, R, A on x86).
struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

// Whole factors by which a bitmap is reduced, each way, before it is drawn.
struct Reduction {
    uint32_t horizontal = 1;
    uint32_t vertical = 1;
    bool operator==(const Reduction&) const = default;
};

// The reduction for drawing the bitmap over `width` × `height` device
// pixels: the largest that leaves at least twice the drawn size each way (so
// cairo's filter still has pixels to spare), none for a bitmap not larger
// than that, and at most 256 each way. Drawing a large image small then
// copies about what the drawing can show, not the whole image.
Reduction reductionForDrawing(const Bitmap&, double width, double height);

// A new ARGB32 image surface holding the bitmap's pixels, reduced: each
// surface pixel is the mean of a block of horizontal × vertical bitmap pixels
// (the blocks of the last column and row hold what is left; factors are
// taken as at most 256), so the surface is the bitmap's size divided by the
// factors, rounded up. Null when cairo cannot make one (cairo's image
// surfaces stop at 32767 a side).
CairoSurface cairoSurfaceFromBitmap(const Bitmap&, Reduction = {});
// A copy of an ARGB32 or RGB24 image surface's pixels (flushed first); RGB24,
// which has no alpha, reads as opaque. Null for any other surface.
std::shared_ptr<Bitmap> bitmapFromCairoSurface(cairo_surface_t*);

}
