/*
 * Builds, reads and compares bitmaps of four-byte pixels for tests. The image and bitmap builders
 * all end in bitmapFromPixels, which asks a callback for each pixel and stores it through
 * setPixel; single reads go through pixelAt. Both check the position first, so a wrong coordinate
 * throws instead of touching other memory. Colours are converted by premultiplied on the way in
 * and by straight on the way out, while difference compares the stored bytes directly.
 */
#include "Pixels.h"

#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace testing_support {

using namespace platform;

namespace {

void checkInside(const Bitmap& bitmap, uint32_t x, uint32_t y)
{
    // Positions count from 0, so x equal to the width is already outside.
    if (x >= bitmap.width() || y >= bitmap.height())
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of a bitmap of " + std::to_string(bitmap.width()) + " × " + std::to_string(bitmap.height()));
}

}

template<Alpha kind>
uint8_t& Rgba<kind>::operator[](size_t channel)
{
    switch (channel) {
    case 0:
        return red;
    case 1:
        return green;
    case 2:
        return blue;
    case 3:
        return alpha;
    }
    throw std::out_of_range("channel " + std::to_string(channel) + " of a pixel");
}

template<Alpha kind>
uint8_t Rgba<kind>::operator[](size_t channel) const
{
    // Casting const away only reuses the switch above; the channel is returned by value, so
    // nothing can be changed through it.
    return const_cast<Rgba&>(*this)[channel];
}

template<Alpha kind>
std::ostream& operator<<(std::ostream& out, const Rgba<kind>& pixel)
{
    // Without int() a uint8_t would be printed as a character.
    return out << (kind == Alpha::Premultiplied ? "premultiplied" : "straight") << "(" << int(pixel.red) << ", " << int(pixel.green) << ", "
               << int(pixel.blue) << ", " << int(pixel.alpha) << ")";
}

// type_identity_t keeps `expected` out of template deduction, so the kind comes from `actual`
// alone and `expected` may be written as a braced list.
template<Alpha kind>
testing::AssertionResult near(Rgba<kind> actual, std::type_identity_t<Rgba<kind>> expected, int tolerance)
{
    for (size_t c = 0; c < 4; ++c) {
        if (std::abs(actual[c] - expected[c]) > tolerance)
            return testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
    }
    return testing::AssertionSuccess();
}

// The template bodies are visible in this file only, so other files link against these
// instantiations. A further kind of Alpha would need its own lines here.
template struct Rgba<Alpha::Premultiplied>;
template struct Rgba<Alpha::Straight>;
template std::ostream& operator<<(std::ostream&, const PremultipliedRgba&);
template std::ostream& operator<<(std::ostream&, const StraightRgba&);
template testing::AssertionResult near(PremultipliedRgba, PremultipliedRgba, int);
template testing::AssertionResult near(StraightRgba, StraightRgba, int);

PremultipliedRgba premultiplied(StraightRgba colour)
{
    // Adding 127 before the division rounds to nearest: 201 at alpha 128 is 100.89 and gives 101.
    // A channel of 255 gives exactly alpha, so no result exceeds it.
    auto times = [alpha = colour.alpha](uint8_t value) { return uint8_t((value * alpha + 127) / 255); };
    return { times(colour.red), times(colour.green), times(colour.blue), colour.alpha };
}

StraightRgba straight(PremultipliedRgba pixel)
{
    int alpha = pixel.alpha;
    // Half of alpha is added to round to nearest: 101 at alpha 128 gives 201 again. Alpha 0 is
    // caught before the division, and min holds a channel above its alpha at 255, where 200 at
    // alpha 100 would give 510.
    auto over = [alpha](uint8_t value) { return alpha ? uint8_t(std::min(255, (value * 255 + alpha / 2) / alpha)) : uint8_t(0); };
    return { over(pixel.red), over(pixel.green), over(pixel.blue), pixel.alpha };
}

void setPixel(Bitmap& bitmap, uint32_t x, uint32_t y, PremultipliedRgba pixel)
{
    checkInside(bitmap, x, y);
    uint8_t* at = bitmap.row(y) + size_t(x) * 4;
    for (size_t c = 0; c < 4; ++c)
        at[c] = pixel[c];
}

// Calls `pixel` once for each position, row by row from the top and left to right. randomBitmap
// depends on that order, since its callback draws from a running generator.
std::shared_ptr<Bitmap> bitmapFromPixels(uint32_t width, uint32_t height, const std::function<PremultipliedRgba(uint32_t, uint32_t)>& pixel)
{
    auto bitmap = Bitmap::allocate(width, height);
    if (!bitmap)
        throw std::invalid_argument("no bitmap of " + std::to_string(width) + " × " + std::to_string(height));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            setPixel(*bitmap, x, y, pixel(x, y));
    return bitmap;
}

std::shared_ptr<Bitmap> filledBitmap(uint32_t width, uint32_t height, PremultipliedRgba pixel)
{
    return bitmapFromPixels(width, height, [pixel](uint32_t, uint32_t) { return pixel; });
}

std::shared_ptr<Bitmap> randomBitmap(uint32_t width, uint32_t height, uint32_t seed)
{
    // The standard fixes the sequence of mt19937 but not the results of its distributions, so the
    // raw numbers are reduced with % to get the same bitmap from every standard library.
    std::mt19937 random(seed);
    return bitmapFromPixels(width, height, [&](uint32_t, uint32_t) {
        PremultipliedRgba pixel;
        // Alpha is drawn first because it caps the colours. With alpha + 1u the cap itself can
        // occur, alpha 0 divides by 1 and gives 0, and alpha 255 becomes 256 without wrapping.
        pixel.alpha = uint8_t(random() % 256);
        for (size_t c = 0; c < 3; ++c)
            pixel[c] = uint8_t(random() % (pixel.alpha + 1u));
        return pixel;
    });
}

Ref<Image> imageFromPixels(uint32_t width, uint32_t height, double scale, const std::function<PremultipliedRgba(uint32_t, uint32_t)>& pixel)
{
    return Image::withBitmap(bitmapFromPixels(width, height, pixel), scale);
}

Ref<Image> imageFromColours(uint32_t width, uint32_t height, double scale, const std::function<StraightRgba(uint32_t, uint32_t)>& colour)
{
    return imageFromPixels(width, height, scale, [&colour](uint32_t x, uint32_t y) { return premultiplied(colour(x, y)); });
}

Ref<Image> solidImage(uint32_t width, uint32_t height, PremultipliedRgba pixel, double scale)
{
    return imageFromPixels(width, height, scale, [pixel](uint32_t, uint32_t) { return pixel; });
}

Ref<Image> readImageFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = ImageCodec::decode(bytes.data(), bytes.size());
    if (!decoded)
        throw std::runtime_error("no image in " + path.string() + ": " + decoded.failure().reason);
    return decoded.valueOr(nullptr);
}

PremultipliedRgba pixelAt(const Bitmap& bitmap, uint32_t x, uint32_t y)
{
    checkInside(bitmap, x, y);
    const uint8_t* at = bitmap.row(y) + size_t(x) * 4;
    return { at[0], at[1], at[2], at[3] };
}

PremultipliedRgba pixelAt(const Image& image, uint32_t x, uint32_t y)
{
    if (!image.bitmap())
        throw std::invalid_argument("an image without a bitmap has no pixels");
    return pixelAt(*image.bitmap(), x, y);
}

StraightRgba colourAt(const Image& image, double x, double y)
{
    // Rounding down picks the pixel that covers the point: at scale 2 the point (10.6, 3.2) lies
    // in column 21, row 6.
    double column = std::floor(x * image.scale());
    double row = std::floor(y * image.scale());
    // Has to come before the casts below, as converting a negative double to an unsigned type is
    // undefined. Positions past the right or bottom edge are left to pixelAt.
    if (column < 0 || row < 0)
        throw std::out_of_range("point (" + std::to_string(x) + ", " + std::to_string(y) + ") of an image");
    return straight(pixelAt(image, uint32_t(column), uint32_t(row)));
}

PixelDifference difference(const Bitmap& a, const Bitmap& b, int tolerance)
{
    if (a.width() != b.width() || a.height() != b.height())
        throw std::invalid_argument("bitmaps of " + std::to_string(a.width()) + " × " + std::to_string(a.height()) + " and " + std::to_string(b.width()) + " × " + std::to_string(b.height()) + " differ in size");
    PixelDifference result;
    // Steps by four bytes, one pixel. Differences of 5, 1, 0 and 4 with a tolerance of 3 count as
    // one differing pixel, not two, and raise result.largest to at least 5.
    for (size_t at = 0; at < a.byteCount(); at += 4) {
        int largest = 0;
        for (size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::abs(int(a.data()[at + c]) - int(b.data()[at + c])));
        // Kept for pixels within the tolerance too, so the largest difference can be above 0 while
        // none are counted as differing.
        result.largest = std::max(result.largest, largest);
        result.differing += largest > tolerance;
    }
    return result;
}

}
