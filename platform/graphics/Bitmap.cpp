#include "platform/graphics/Bitmap.h"

#include <new>

namespace platform {

Bitmap::Bitmap(uint32_t width, uint32_t height)
    : m_width(width)
    , m_height(height)
    , m_pixels(size_t(width) * height * 4)
{
}

std::shared_ptr<Bitmap> Bitmap::allocate(uint32_t width, uint32_t height)
{
    // Both factors are 32-bit, so the 64-bit product cannot overflow, and a
    // product within maximumPixels keeps × 4 far inside size_t.
    uint64_t pixels = uint64_t(width) * height;
    if (pixels == 0 || pixels > maximumPixels)
        return nullptr;
    try {
        return std::shared_ptr<Bitmap>(new Bitmap(width, height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}
