#pragma once

#include "platform/runtime/DebugCheck.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// A pixel buffer.
//   layout: RGBA8, 4 bytes per pixel in the order red, green, blue, alpha
//   alpha:  premultiplied (each colour byte <= its alpha byte)
//   rows:   row 0 at the top, stride = width * 4 bytes, no padding
// allocate() checks width × height × 4 for overflow and against
// maximumPixels before it allocates, and answers null when it is refused, when
// a side is 0, or when memory runs out; it and allocateForOverwrite() are the
// only ways to make one. Pixels start as 0 (transparent black), except in a
// bitmap allocated for overwrite, whose pixels are unset until its maker has
// written every one (a decoder, which drops the bitmap when it fails): that
// spares a whole pass over the largest images (and it may take the buffer
// of a large bitmap freed before, see SparePixels.h). row(y) wants y < height
// (checked in Debug and sanitizer builds).
class Bitmap {
public:
    // No decoded or drawn image may exceed this: 8192 × 8192 pixels (256 MiB).
    // Artwork is at most a few thousand pixels a side.
    static constexpr uint64_t maximumPixels = uint64_t(8192) * 8192;

    static std::shared_ptr<Bitmap> allocate(uint32_t width, uint32_t height);
    static std::shared_ptr<Bitmap> allocateForOverwrite(uint32_t width, uint32_t height);
    // A copy of the pixels (throws std::bad_alloc when memory runs out).
    Bitmap(const Bitmap&);
    Bitmap& operator=(const Bitmap&) = delete;
    // A large buffer goes on to the next bitmap of its size allocated for
    // overwrite (SparePixels.h).
    ~Bitmap();

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    size_t stride() const { return size_t(m_width) * 4; }
    uint8_t* row(uint32_t y)
    {
        TESSALINE_DEBUG_CHECK(y < m_height);
        return m_pixels.get() + y * stride();
    }
    const uint8_t* row(uint32_t y) const
    {
        TESSALINE_DEBUG_CHECK(y < m_height);
        return m_pixels.get() + y * stride();
    }
    uint8_t* data() { return m_pixels.get(); }
    const uint8_t* data() const { return m_pixels.get(); }
    size_t byteCount() const { return size_t(m_width) * m_height * 4; }

private:
    enum class Start {
        Zeroed,
        Unset,
    };
    static std::shared_ptr<Bitmap> make(uint32_t width, uint32_t height, Start);
    Bitmap(uint32_t width, uint32_t height, Start);

    uint32_t m_width;
    uint32_t m_height;
    std::unique_ptr<uint8_t[]> m_pixels;
};

}
