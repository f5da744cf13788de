#pragma once

#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <type_traits>

// Pixels in tests come in two types, so that a comparison cannot mix them
// up: PremultipliedRgba is what a Bitmap holds (platform/graphics/Bitmap.h),
// StraightRgba a colour as it is seen, its channels not multiplied by alpha.
// They are the same for opaque pixels only.
namespace testing_support {

enum class Alpha {
    Premultiplied,
    Straight,
};

template<Alpha>
struct Rgba {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    // Channel 0 red, 1 green, 2 blue, 3 alpha: the order in a Bitmap.
    uint8_t& operator[](size_t channel);
    uint8_t operator[](size_t channel) const;
    bool operator==(const Rgba&) const = default;
};

using PremultipliedRgba = Rgba<Alpha::Premultiplied>;
using StraightRgba = Rgba<Alpha::Straight>;

template<Alpha kind>
std::ostream& operator<<(std::ostream&, const Rgba<kind>&);

// Both ways rounded to nearest; a transparent pixel has no colour to recover
// and reads as transparent black.
PremultipliedRgba premultiplied(StraightRgba);
StraightRgba straight(PremultipliedRgba);

constexpr StraightRgba red { 255, 0, 0, 255 };
constexpr StraightRgba green { 0, 255, 0, 255 };
constexpr StraightRgba blue { 0, 0, 255, 255 };
constexpr StraightRgba white { 255, 255, 255, 255 };
constexpr StraightRgba black { 0, 0, 0, 255 };
constexpr StraightRgba transparent { 0, 0, 0, 0 };
constexpr PremultipliedRgba opaqueGrey(uint8_t level) { return { level, level, level, 255 }; }

// Whether every channel is within `tolerance` of the expected one; the
// failure message shows both pixels.
template<Alpha kind>
testing::AssertionResult near(Rgba<kind> actual, std::type_identity_t<Rgba<kind>> expected, int tolerance = 2);

// Bitmaps of width × height pixels.
std::shared_ptr<platform::Bitmap> bitmapFromPixels(uint32_t width, uint32_t height, const std::function<PremultipliedRgba(uint32_t x, uint32_t y)>&);
std::shared_ptr<platform::Bitmap> filledBitmap(uint32_t width, uint32_t height, PremultipliedRgba);
// Valid premultiplied pixels (no colour above its alpha), the same for a seed.
std::shared_ptr<platform::Bitmap> randomBitmap(uint32_t width, uint32_t height, uint32_t seed);
void setPixel(platform::Bitmap&, uint32_t x, uint32_t y, PremultipliedRgba);

// Images of width × height pixels at a scale.
platform::Ref<platform::Image> imageFromPixels(uint32_t width, uint32_t height, double scale, const std::function<PremultipliedRgba(uint32_t x, uint32_t y)>&);
platform::Ref<platform::Image> imageFromColours(uint32_t width, uint32_t height, double scale, const std::function<StraightRgba(uint32_t x, uint32_t y)>&);
platform::Ref<platform::Image> solidImage(uint32_t width, uint32_t height, PremultipliedRgba, double scale = 1);

// A PNG or JPEG file of this machine (not a device path); throws when it
// cannot be read or decoded.
platform::Ref<platform::Image> readImageFile(const std::filesystem::path&);

// One pixel, by its column and row; a position outside the bitmap, or an
// image without one, throws (and so fails the test).
PremultipliedRgba pixelAt(const platform::Bitmap&, uint32_t x, uint32_t y);
PremultipliedRgba pixelAt(const platform::Image&, uint32_t x, uint32_t y);
// The colour of the pixel under a point (in points, at the image's scale).
StraightRgba colourAt(const platform::Image&, double x, double y);

// How two bitmaps of one size differ, channel by channel.
struct PixelDifference {
    int largest = 0;        // the largest difference of one channel
    uint64_t differing = 0; // pixels with a channel more than the tolerance apart
};
PixelDifference difference(const platform::Bitmap&, const platform::Bitmap&, int tolerance = 0);

}
