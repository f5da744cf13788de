/*
 * Gives each imaging test a known device before its body runs, and clears the device overrides
 * when the fixture goes, so that a scale chosen by one test does not reach the next.
 */
#include "ImagingTestSupport.h"

#include "library/core/Globals.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/SystemLog.h"
#include "platform/runtime/RootClass.h"

#include <fstream>
#include <sstream>

using namespace platform;

namespace imaging_tests {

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
    // Starts outside the range of ordinary components, so that one left unwritten cannot pass for
    // a real 0.
    double r = -1, g = -1, b = -1, a = -1;
    ASSERT_TRUE(colour->getRGBA(r, g, b, a));
    EXPECT_EQ(r, red);
    EXPECT_EQ(g, green);
    EXPECT_EQ(b, blue);
    EXPECT_EQ(a, alpha);
}

}
