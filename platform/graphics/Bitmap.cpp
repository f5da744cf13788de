/*
 * Creates, copies and frees pixel buffers, recycling spare ones where every byte will be
 * overwritten. Both allocators go through make(), which checks the size before the constructor
 * obtains a buffer; the destructor hands that buffer to SparePixels.
 */
#include "platform/graphics/Bitmap.h"

#include "platform/graphics/SparePixels.h"

#include <cstring>
#include <new>

namespace platform {

namespace {

std::unique_ptr<uint8_t[]> startingPixels(size_t bytes, bool zeroed)
{
    if (zeroed)
        return std::unique_ptr<uint8_t[]>(new uint8_t[bytes]());
    // Zeroed requests never get here, since a spare's contents are not cleared.
    if (auto spare = SparePixels::take(bytes))
        return spare;
    return std::unique_ptr<uint8_t[]>(new uint8_t[bytes]);
}

}

// byteCount() reads both sides, so m_width and m_height must stay declared before m_pixels.
Bitmap::Bitmap(uint32_t width, uint32_t height, Start start)
    : m_width(width)
    , m_height(height)
    , m_pixels(startingPixels(byteCount(), start == Start::Zeroed))
{
}

Bitmap::~Bitmap()
{
    SparePixels::giveBack(std::move(m_pixels), byteCount());
}

Bitmap::Bitmap(const Bitmap& other)
    : m_width(other.m_width)
    , m_height(other.m_height)
    , m_pixels(startingPixels(other.byteCount(), false))
{
    std::memcpy(m_pixels.get(), other.m_pixels.get(), byteCount());
}

std::shared_ptr<Bitmap> Bitmap::make(uint32_t width, uint32_t height, Start start)
{
    // Both factors are 32-bit, so the 64-bit product cannot overflow, and a
    // product within maximumPixels keeps × 4 far inside size_t.
    uint64_t pixels = uint64_t(width) * height;
    if (pixels == 0 || pixels > maximumPixels)
        return nullptr;
    try {
        // The constructor is private, which rules out std::make_shared.
        return std::shared_ptr<Bitmap>(new Bitmap(width, height, start));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::shared_ptr<Bitmap> Bitmap::allocate(uint32_t width, uint32_t height)
{
    return make(width, height, Start::Zeroed);
}

std::shared_ptr<Bitmap> Bitmap::allocateForOverwrite(uint32_t width, uint32_t height)
{
    return make(width, height, Start::Unset);
}

}
