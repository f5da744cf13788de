// Every screen tessaline-sim draws, on each device, against golden pictures
// (see tests/support/GoldenImage.h for the tolerance and how to remake them),
// so that a change to any of them shows here. Scale 1 keeps the pictures
// small and still shows the layout.
#include "support/GoldenImage.h"
#include "support/Pixels.h"
#include "support/SimulatorRun.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

namespace {

struct Scene {
    const char* name; // the golden is tests/sim/golden/NAME-DEVICE.png
    const char* verb; // the verb and its options, before --out
};

// The demo root's screens: its theme over its artwork and music library,
// and the settings pane's pages as a person opens them.
const Scene scenes[] = {
    { "cover", "cover" },
    { "lockscreen", "lockscreen" },
    { "music", "music" },
    { "settings", "settings" },
    { "settings-options", "settings --page lockOptions" },
    { "settings-colour", "settings --page lockOptions --tap LSPrimaryCol" },
    { "settings-typed-entry", "settings --page offsets --tap manualOffsetX" },
};

class GoldenScreen : public testing::TestWithParam<const char*> { };

TEST_P(GoldenScreen, EachScreenLooksAsItDid)
{
    TemporaryDeviceRoot folder;
    auto root = folder.path() / "device";
    auto made = runSimulator("new-root " + shellQuoted(root.string()), StandardError::Captured);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        [&] {
            auto out = folder.path() / (std::string(scene.name) + ".png");
            auto run = runSimulator("--root " + shellQuoted(root.string()) + " --device " + GetParam() + " --scale 1 " + scene.verb + " --out " + shellQuoted(out.string()),
                StandardError::Captured);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(matchesGolden(*readImageFile(out), std::string("tests/sim/golden/") + scene.name + "-" + GetParam() + ".png"));
        }();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, GoldenScreen, testing::Values("iphone", "iphone-480", "ipad"),
    [](const testing::TestParamInfo<const char*>& info) {
        std::string name = info.param;
        std::erase(name, '-');
        return name;
    });

}
