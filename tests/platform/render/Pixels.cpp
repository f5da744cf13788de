/*
 * Builds small test images pixel by pixel and reads colours back from rendered ones. Colours are
 * straight on the outside and premultiplied in the bitmap, so makeImage multiplies by alpha on the
 * way in and pixelAt divides by it on the way out.
 */
#include "Pixels.h"

#include <cmath>
#include <cstdlib>

namespace testing_support {

using namespace platform;

std::ostream& operator<<(std::ostream& out, const Rgba& colour)
{
    return out << "rgba(" << colour.red << ", " << colour.green << ", " << colour.blue << ", " << colour.alpha << ")";
}

Ref<Image> makeImage(uint32_t width, uint32_t height, const std::function<Rgba(uint32_t, uint32_t)>& colour, double scale)
{
    auto bitmap = Bitmap::allocate(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            Rgba c = colour(x, y);
            uint8_t* pixel = bitmap->row(y) + x * 4;
            // Integer division drops the fraction, so a translucent colour may come back slightly
            // lower: red 200 at alpha 128 is stored as 100 and read back as 199.
            pixel[0] = uint8_t(c.red * c.alpha / 255);
            pixel[1] = uint8_t(c.green * c.alpha / 255);
            pixel[2] = uint8_t(c.blue * c.alpha / 255);
            pixel[3] = uint8_t(c.alpha);
        }
    }
    return Image::withBitmap(bitmap, scale);
}

Ref<Image> solidImage(uint32_t width, uint32_t height, Rgba colour, double scale)
{
    return makeImage(width, height, [colour](uint32_t, uint32_t) { return colour; }, scale);
}

Rgba pixelAt(const Image& image, double x, double y)
{
    const auto& bitmap = image.bitmap();
    auto px = uint32_t(std::floor(x * image.scale()));
    auto py = uint32_t(std::floor(y * image.scale()));
    if (!bitmap || px >= bitmap->width() || py >= bitmap->height())
        return { -1, -1, -1, -1 };
    const uint8_t* pixel = bitmap->row(py) + px * 4;
    int alpha = pixel[3];
    // Adding half of alpha rounds to the nearest value, and alpha 0 gives 0 instead of dividing by
    // zero.
    auto straight = [alpha](int value) { return alpha ? (value * 255 + alpha / 2) / alpha : 0; };
    return { straight(pixel[0]), straight(pixel[1]), straight(pixel[2]), alpha };
}

bool near(Rgba actual, Rgba expected, int tolerance)
{
    return std::abs(actual.red - expected.red) <= tolerance && std::abs(actual.green - expected.green) <= tolerance
        && std::abs(actual.blue - expected.blue) <= tolerance && std::abs(actual.alpha - expected.alpha) <= tolerance;
}

}
