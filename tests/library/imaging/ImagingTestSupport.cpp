#include "ImagingTestSupport.h"

#include "library/startup/Globals.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/SystemLog.h"
#include "platform/runtime/RootClass.h"

#include <fstream>
#include <sstream>

using namespace platform;

namespace imaging_tests {

Ref<Image> imageFromPixels(uint32_t width, uint32_t height, double scale, const std::function<Pixel(uint32_t, uint32_t)>& pixel)
{
    auto bitmap = Bitmap::allocate(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = bitmap->row(y);
        for (uint32_t x = 0; x < width; ++x) {
            Pixel value = pixel(x, y);
            std::copy(value.begin(), value.end(), row + x * 4);
        }
    }
    return Image::withBitmap(bitmap, scale);
}

Ref<Image> solidImage(uint32_t width, uint32_t height, Pixel pixel, double scale)
{
    return imageFromPixels(width, height, scale, [pixel](uint32_t, uint32_t) { return pixel; });
}

Pixel pixelAt(const Image& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = image.bitmap()->row(y) + x * 4;
    return { p[0], p[1], p[2], p[3] };
}

ImagingTest::ImagingTest()
{
    IDNumberObject = newPlainObject();
    setDeviceScale(2);
}

ImagingTest::~ImagingTest()
{
    DeviceDescription::setOverrides({});
}

void ImagingTest::setDeviceScale(double scale)
{
    DeviceDescription::Overrides overrides;
    overrides.screenScale = scale;
    DeviceDescription::setOverrides(overrides);
}

std::string ImagingTest::systemLog() const
{
    std::ifstream in(m_root.hostPath(SystemLog::path));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void expectColour(const Ref<Color>& colour, double red, double green, double blue, double alpha)
{
    ASSERT_TRUE(colour);
    double r = -1, g = -1, b = -1, a = -1;
    ASSERT_TRUE(colour->getRGBA(r, g, b, a));
    EXPECT_EQ(r, red);
    EXPECT_EQ(g, green);
    EXPECT_EQ(b, blue);
    EXPECT_EQ(a, alpha);
}

}
