// The artwork pipeline through the real host: tracks played on the locked
// device, and what the library's globals and the screen hold afterwards.
#include "LockScreenDevice.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace lockscreen_tests;
namespace driver = springboard::LockScreenDriver;

TEST(ArtworkPipeline, Smoke)
{
    DeviceSetup setup;
    setup.preferences = { { "SelectedTheme", String::make("Frame") }, { "ArtworkBG", Number::make(true) }, { "colourFromArtwork", Number::make(true) } };
    auto seen = onLockScreen(setup, [](Observations& seen) {
        driver::play(track(jpegArtwork(300, 1), 11));
        driver::runFor(driver::settleTime);
        seen["currentArtwork"] = imageText(libraryGlobal<Ref<Image>>("currentArtwork"));
        seen["pCol"] = colourText(libraryGlobal<Ref<Color>>("pCol"));
        seen["cover"] = libraryGlobal<Ref<View>>("activeTLLockScreenView") ? "yes" : "no";
        seen["backdrop"] = libraryGlobal<Ref<View>>("backgroundArtworkView") ? "yes" : "no";
        seen["cache"] = cacheFileText();
    });
    for (auto& [k, v] : seen)
        std::cout << k << " = " << v << "\n";
}
