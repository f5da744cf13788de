#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <ostream>

namespace testing_support {

// A straight (not premultiplied) colour of 8-bit channels.
struct Rgba {
    int red;
    int green;
    int blue;
    int alpha;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream&, const Rgba&);

constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba green { 0, 255, 0, 255 };
constexpr Rgba blue { 0, 0, 255, 255 };
constexpr Rgba white { 255, 255, 255, 255 };
constexpr Rgba black { 0, 0, 0, 255 };
constexpr Rgba transparent { 0, 0, 0, 0 };

// An image of width × height pixels at a scale, each pixel from `colour`.
platform::Ref<platform::Image> makeImage(uint32_t width, uint32_t height, const std::function<Rgba(uint32_t x, uint32_t y)>& colour, double scale = 1);
platform::Ref<platform::Image> solidImage(uint32_t width, uint32_t height, Rgba, double scale = 1);

// The pixel under a point (in points) of a rendered image, unpremultiplied.
Rgba pixelAt(const platform::Image&, double x, double y);
// Whether each channel is within `tolerance` of the expected one.
bool near(Rgba, Rgba expected, int tolerance = 2);

}
