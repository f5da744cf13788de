#pragma once

#include "support/TemporaryDeviceRoot.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace imaging_tests {

using Pixel = std::array<uint8_t, 4>; // premultiplied red, green, blue, alpha

// An image of `width` × `height` pixels at `scale`, each pixel from `pixel`.
platform::Ref<platform::Image> imageFromPixels(uint32_t width, uint32_t height, double scale, const std::function<Pixel(uint32_t x, uint32_t y)>& pixel);
platform::Ref<platform::Image> solidImage(uint32_t width, uint32_t height, Pixel pixel, double scale = 1);
Pixel pixelAt(const platform::Image&, uint32_t x, uint32_t y);

// Each test gets a fresh device root, a device of the scale it asks for and
// the identifier carrier the initialiser would have made.
class ImagingTest : public testing::Test {
protected:
    ImagingTest();
    ~ImagingTest() override;

    void setDeviceScale(double scale);
    // What the system log holds so far.
    std::string systemLog() const;

    testing_support::TemporaryDeviceRoot m_root;
};

// Exact component comparison of colours read in RGB.
void expectColour(const platform::Ref<platform::Color>&, double red, double green, double blue, double alpha);

}
