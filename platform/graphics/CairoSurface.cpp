#include "platform/graphics/CairoSurface.h"

#include <bit>
#include <cstring>

namespace platform {

// RGBA bytes read as a little-endian word are 0xAABBGGRR; cairo wants
// 0xAARRGGBB, so the conversion is a swap of red and blue either way. Both
// formats are premultiplied, so the colour bytes need no arithmetic.
static inline uint32_t swapRedBlue(uint32_t word)
{
    return (word & 0xff00ff00u) | ((word & 0xffu) << 16) | ((word >> 16) & 0xffu);
}

static void rgbaRowToCairo(const uint8_t* source, uint8_t* destination, uint32_t width)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t word;
            std::memcpy(&word, source + x * 4, 4);
            word = swapRedBlue(word);
            std::memcpy(destination + x * 4, &word, 4);
        }
    } else {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = source + x * 4;
            uint32_t word = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            std::memcpy(destination + x * 4, &word, 4);
        }
    }
}

static void cairoRowToRGBA(const uint8_t* source, uint8_t* destination, uint32_t width, bool opaque)
{
    // RGB24 leaves the top byte undefined: such a surface has no alpha.
    uint32_t alphaBits = opaque ? 0xff000000u : 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t word;
            std::memcpy(&word, source + x * 4, 4);
            word = swapRedBlue(word) | alphaBits;
            std::memcpy(destination + x * 4, &word, 4);
        }
    } else {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t word;
            std::memcpy(&word, source + x * 4, 4);
            word |= alphaBits;
            uint8_t* p = destination + x * 4;
            p[0] = uint8_t(word >> 16);
            p[1] = uint8_t(word >> 8);
            p[2] = uint8_t(word);
            p[3] = uint8_t(word >> 24);
        }
    }
}

CairoSurface cairoSurfaceFromBitmap(const Bitmap& bitmap)
{
    if (bitmap.width() > INT32_MAX || bitmap.height() > INT32_MAX)
        return nullptr;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(bitmap.width()), int(bitmap.height())));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    uint8_t* data = cairo_image_surface_get_data(surface.get());
    size_t stride = size_t(cairo_image_surface_get_stride(surface.get()));
    for (uint32_t y = 0; y < bitmap.height(); ++y)
        rgbaRowToCairo(bitmap.row(y), data + y * stride, bitmap.width());
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::shared_ptr<Bitmap> bitmapFromCairoSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return nullptr;
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0)
        return nullptr;
    auto bitmap = Bitmap::allocate(uint32_t(width), uint32_t(height));
    if (!bitmap)
        return nullptr;
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    if (!data)
        return nullptr;
    size_t stride = size_t(cairo_image_surface_get_stride(surface));
    bool opaque = format == CAIRO_FORMAT_RGB24;
    for (uint32_t y = 0; y < uint32_t(height); ++y)
        cairoRowToRGBA(data + y * stride, bitmap->row(y), uint32_t(width), opaque);
    return bitmap;
}

}
