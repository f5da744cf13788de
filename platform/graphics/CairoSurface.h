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

// A new ARGB32 image surface holding a copy of the bitmap's pixels; null when
// cairo cannot make one (cairo's image surfaces stop at 32767 a side).
CairoSurface cairoSurfaceFromBitmap(const Bitmap&);
// A copy of an ARGB32 or RGB24 image surface's pixels (flushed first); RGB24,
// which has no alpha, reads as opaque. Null for any other surface.
std::shared_ptr<Bitmap> bitmapFromCairoSurface(cairo_surface_t*);

}
