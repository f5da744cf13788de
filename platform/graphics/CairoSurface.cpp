#include "platform/graphics/CairoSurface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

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

// Blocks of at most 256 × 256 pixels keep a block's channel sums within 32
// bits; a bitmap drawn smaller than that allows is reduced to more pixels
// than it needs, and cairo's filter does the rest.
static constexpr uint32_t largestFactor = 256;

Reduction reductionForDrawing(const Bitmap& bitmap, double width, double height)
{
    auto factor = [](uint32_t size, double drawn) {
        if (!(drawn >= 1))
            drawn = 1;
        double whole = std::floor(double(size) / (2 * drawn));
        return whole >= 1 ? uint32_t(std::min(whole, double(largestFactor))) : 1u;
    };
    return { factor(bitmap.width(), width), factor(bitmap.height(), height) };
}

// One row of the surface: the means of `rows` bitmap rows from `firstRow`,
// block by block. `sums` holds four channel sums per surface pixel.
static void reducedRow(const Bitmap& bitmap, Reduction reduction, uint32_t firstRow, uint32_t rows, std::vector<uint32_t>& sums, uint8_t* destination)
{
    uint32_t width = bitmap.width();
    size_t columns = sums.size() / 4;
    std::fill(sums.begin(), sums.end(), 0);
    uint32_t factor = reduction.horizontal;
    size_t wholeColumns = width / factor;
    for (uint32_t y = firstRow; y < firstRow + rows; ++y) {
        const uint8_t* source = bitmap.row(y);
        uint32_t* sum = sums.data();
        for (size_t column = 0; column < columns; ++column, sum += 4) {
            uint32_t inBlock = column < wholeColumns ? factor : width - uint32_t(column) * factor;
            uint32_t red = 0, green = 0, blue = 0, alpha = 0;
            for (uint32_t k = 0; k < inBlock; ++k, source += 4) {
                red += source[0];
                green += source[1];
                blue += source[2];
                alpha += source[3];
            }
            sum[0] += red;
            sum[1] += green;
            sum[2] += blue;
            sum[3] += alpha;
        }
    }
    // round(sum / count) by a multiplication: the quotient's fraction is a
    // multiple of 1 / count (at least 2^-16 from the next whole number), far
    // more than the product's rounding error, so the nudge makes it exact.
    uint32_t fullCount = rows * reduction.horizontal;
    double fullReciprocal = 1.0 / fullCount;
    for (size_t column = 0; column < columns; ++column) {
        uint32_t count = rows * std::min<uint32_t>(reduction.horizontal, width - uint32_t(column) * reduction.horizontal);
        double reciprocal = count == fullCount ? fullReciprocal : 1.0 / count;
        const uint32_t* sum = &sums[column * 4];
        uint8_t mean[4];
        for (size_t c = 0; c < 4; ++c)
            mean[c] = uint8_t(double(sum[c] + count / 2) * reciprocal + 0x1p-20);
        rgbaRowToCairo(mean, destination + column * 4, 1);
    }
}

CairoSurface cairoSurfaceFromBitmap(const Bitmap& bitmap, Reduction reduction)
{
    reduction.horizontal = std::clamp<uint32_t>(reduction.horizontal, 1, std::min(bitmap.width(), largestFactor));
    reduction.vertical = std::clamp<uint32_t>(reduction.vertical, 1, std::min(bitmap.height(), largestFactor));
    uint32_t width = (bitmap.width() + reduction.horizontal - 1) / reduction.horizontal;
    uint32_t height = (bitmap.height() + reduction.vertical - 1) / reduction.vertical;
    if (width > INT32_MAX || height > INT32_MAX)
        return nullptr;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    uint8_t* data = cairo_image_surface_get_data(surface.get());
    size_t stride = size_t(cairo_image_surface_get_stride(surface.get()));
    if (reduction == Reduction {}) {
        for (uint32_t y = 0; y < height; ++y)
            rgbaRowToCairo(bitmap.row(y), data + y * stride, width);
    } else {
        std::vector<uint32_t> sums(size_t(width) * 4);
        for (uint32_t y = 0; y < height; ++y) {
            uint32_t first = y * reduction.vertical;
            reducedRow(bitmap, reduction, first, std::min(reduction.vertical, bitmap.height() - first), sums, data + y * stride);
        }
    }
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
