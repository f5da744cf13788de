#pragma once

#include "support/Pixels.h"
#include "support/TemporaryDeviceRoot.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace imaging_tests {

using testing_support::imageFromPixels;
using testing_support::near;
using testing_support::pixelAt;
using testing_support::PremultipliedRgba;
using testing_support::solidImage;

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
