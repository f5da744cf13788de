/*
 * Reads and writes single RGBA pixels of a bitmap and builds flat or random bitmaps from them.
 * Both builders allocate first and then go through setPixel, so they need a size that
 * Bitmap::allocate accepts.
 */
#pragma once

#include "platform/graphics/Bitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <random>

namespace graphics_tests {

using Pixel = std::array<uint8_t, 4>;

inline Pixel pixelAt(const platform::Bitmap& bitmap, uint32_t x, uint32_t y)
{
    // Going through row() leaves the stride to the bitmap. Pixel 3 starts at byte 12.
    const uint8_t* p = bitmap.row(y) + size_t(x) * 4;
    return { p[0], p[1], p[2], p[3] };
}

inline void setPixel(platform::Bitmap& bitmap, uint32_t x, uint32_t y, Pixel pixel)
{
    uint8_t* p = bitmap.row(y) + size_t(x) * 4;
    for (size_t c = 0; c < 4; ++c)
        p[c] = pixel[c];
}

inline std::shared_ptr<platform::Bitmap> filledBitmap(uint32_t width, uint32_t height, Pixel pixel)
{
    auto bitmap = platform::Bitmap::allocate(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            setPixel(*bitmap, x, y, pixel);
    return bitmap;
}

// Random premultiplied pixels from a fixed seed.
inline std::shared_ptr<platform::Bitmap> randomBitmap(uint32_t width, uint32_t height, uint32_t seed)
{
    // The standard fixes the sequence of mt19937, so a seed gives the same pixels everywhere as
    // long as alpha is drawn before the three colours.
    std::mt19937 random(seed);
    auto bitmap = platform::Bitmap::allocate(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t alpha = uint8_t(random() % 256);
            Pixel pixel { 0, 0, 0, alpha };
            // Colours stay within 0 to alpha: alpha 0 takes the remainder by 1, which is 0, and
            // alpha 255 the remainder by 256.
            for (size_t c = 0; c < 3; ++c)
                pixel[c] = uint8_t(random() % (alpha + 1u));
            setPixel(*bitmap, x, y, pixel);
        }
    }
    return bitmap;
}

}
