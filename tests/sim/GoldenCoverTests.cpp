// The demo cover as tessaline-sim renders it on each device, against golden
// pictures (see tests/support/GoldenImage.h for the tolerance and how to
// remake them). Scale 1 keeps the pictures small and still shows the layout.
#include "support/GoldenImage.h"
#include "support/Pixels.h"
#include "support/SimulatorRun.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace {

class GoldenCover : public testing::TestWithParam<const char*> { };

// The demo cover: the demo preferences' theme over the demo artwork.
TEST_P(GoldenCover, TheDemoCoverLooksAsItDid)
{
    TemporaryDeviceRoot folder;
    auto root = folder.path() / "device";
    auto out = folder.path() / "cover.png";
    auto made = runSimulator("new-root " + shellQuoted(root.string()), StandardError::Captured);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    auto run = runSimulator("--root " + shellQuoted(root.string()) + " --device " + GetParam() + " --scale 1 cover --out " + shellQuoted(out.string()),
        StandardError::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(matchesGolden(*readImageFile(out), std::string("tests/sim/golden/cover-") + GetParam() + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Devices, GoldenCover, testing::Values("iphone", "iphone-480", "ipad"),
    [](const testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        std::erase(name, '-');
        return name;
    });

}
