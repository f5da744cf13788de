// Where the themed cover sits on each device, through the real host: the
// outer view the host receives, the cover inside it at the theme's anchor,
// its artwork layer with the theme's mask, and how layout passes and a pad's
// rotation move them.
#include "MusicScreen.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;

namespace {

// A theme with the artwork keys only: a 240-point square whose top left is
// 120 points left of and 80 above the anchor, moved 12 points down on the
// Music screen, with a mask so the artwork's layer gets one.
void installOffsetTheme(const char* family)
{
    Dictionary::Entries metrics = {
        { "ArtworkOriginX", Number::make(int64_t(-120)) },
        { "ArtworkOriginY", Number::make(int64_t(-80)) },
        { "ArtworkSizeX", Number::make(int64_t(240)) },
        { "ArtworkSizeY", Number::make(int64_t(240)) },
        { "MusicOffset", Number::make(int64_t(12)) },
    };
    std::string folder = std::string("/Library/Application Support/Tessaline/Themes/Offset/") + family;
    auto plist = *PropertyList::toXML(Dictionary::make(std::move(metrics)));
    writeDeviceFile(folder + "/Metrics.plist", std::vector<uint8_t>(plist.begin(), plist.end()));
    auto mask = testing_support::imageFromPixels(240, 240, 1, [](uint32_t, uint32_t) { return testing_support::opaqueGrey(255); });
    writeDeviceFile(folder + "/Mask.png", *ImageCodec::encodePNG(*mask));
}

TEST(MusicCover, TheCoverSitsAtTheThemesAnchorOnEachDevice)
{
    struct Case {
        const char* device;
        bool pad;
        double phoneHeight;
        long orientation;
        const char* outer;
        const char* cover;
        long coverMask;
    };
    // The anchor is a third of the way down the phone's square (88.333… on
    // the shorter phone's 265 points, 106.666… otherwise) and at 500 / 1.9
    // in the pad's 500-point square centred on its screen.
    const Case cases[] = {
        { "568-point phone", false, 568, 1, "0 64 320 320", "40 38.6667 240 240", 0 },
        { "480-point phone", false, 480, 1, "0 64 320 265", "40 20.3333 240 240", 0 },
        { "pad in landscape", true, 568, 3, "262 134 500 500", "130 195.158 240 240", 45 },
        { "pad upright", true, 568, 1, "134 262 500 500", "130 195.158 240 240", 45 },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.pad = c.pad;
        options.phoneHeight = c.phoneHeight;
        options.beforeBoot = [&c] { installOffsetTheme(c.pad ? "iPad" : "iPhone"); };
        auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Offset") } }, [&c](Observations& seen) {
            if (c.orientation != 1)
                driver::rotate(c.orientation);
            driver::play(track(61, 90));
            driver::runFor(driver::settleTime);
            if (!container() || container()->subviews().empty())
                return;
            seen["outer"] = rectText(container()->frame());
            seen["outer mask"] = std::to_string(container()->autoresizingMask());
            seen["outer in the screen"] = yesNo(container()->superview() == screenView().get());
            auto cover = container()->subviews().front();
            seen["cover"] = rectText(cover->frame());
            seen["cover mask"] = std::to_string(cover->autoresizingMask());
            seen["cover interactive"] = yesNo(cover->isUserInteractionEnabled());
            auto artwork = libraryGlobal<Ref<ImageView>>("musicTLArtworkView");
            seen["artwork in the cover"] = yesNo(artwork && artwork->superview() == cover.get());
            if (!artwork)
                return;
            seen["artwork"] = rectText(artwork->frame());
            seen["artwork fill"] = yesNo(artwork->contentMode() == 2 && artwork->clipsToBounds());
            seen["artwork mask"] = std::to_string(artwork->autoresizingMask());
            auto& mask = artwork->layer().mask();
            seen["mask"] = mask ? rectText(mask->frame()) + (mask->contents() ? " with the bitmap" : " empty") : "none";
        }, options);
        SCOPED_TRACE(c.device);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["outer"], c.outer);
        EXPECT_EQ(seen["outer mask"], "0");
        EXPECT_EQ(seen["outer in the screen"], "yes");
        EXPECT_EQ(seen["cover"], c.cover);
        EXPECT_EQ(seen["cover mask"], std::to_string(c.coverMask));
        EXPECT_EQ(seen["cover interactive"], "yes");
        EXPECT_EQ(seen["artwork in the cover"], "yes");
        EXPECT_EQ(seen["artwork"], "0 0 240 240");
        EXPECT_EQ(seen["artwork fill"], "yes");
        EXPECT_EQ(seen["artwork mask"], "45");
        EXPECT_EQ(seen["mask"], "0 0 240 240 with the bitmap");
    }
}

// A theme with all three layers, each with a place and size of its own: the
// background reaches furthest up and left, the overlay furthest right.
void installLayeredTheme()
{
    auto number = [](int64_t value) { return Number::make(value); };
    Dictionary::Entries metrics = {
        { "ArtworkOriginX", number(-100) }, { "ArtworkOriginY", number(-100) }, { "ArtworkSizeX", number(200) }, { "ArtworkSizeY", number(200) },
        { "BackOriginX", number(-110) }, { "BackOriginY", number(-120) }, { "BackSizeX", number(220) }, { "BackSizeY", number(250) },
        { "OverlayOriginX", number(-105) }, { "OverlayOriginY", number(-90) }, { "OverlaySizeX", number(230) }, { "OverlaySizeY", number(180) },
    };
    const std::string folder = "/Library/Application Support/Tessaline/Themes/Layered/iPhone";
    auto plist = *PropertyList::toXML(Dictionary::make(std::move(metrics)));
    writeDeviceFile(folder + "/Metrics.plist", std::vector<uint8_t>(plist.begin(), plist.end()));
    writeDeviceFile(folder + "/Background.png", *ImageCodec::encodePNG(*testing_support::solidImage(11, 5, testing_support::opaqueGrey(40))));
    writeDeviceFile(folder + "/Overlay.png", *ImageCodec::encodePNG(*testing_support::solidImage(7, 3, testing_support::opaqueGrey(200))));
}

// Back to front the cover holds the theme's background, the artwork and the
// overlay, each at its own place relative to the smallest origins, and the
// cover is as large as its largest layer.
TEST(MusicCover, TheBackgroundLiesBelowTheArtworkAndTheOverlayAbove)
{
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Layered") } }, [](Observations& seen) {
        installLayeredTheme();
        driver::play(track(63, 90));
        driver::runFor(driver::settleTime);
        if (!container() || container()->subviews().empty())
            return;
        auto cover = container()->subviews().front();
        seen["cover"] = rectText(cover->frame());
        auto artwork = libraryGlobal<Ref<ImageView>>("musicTLArtworkView");
        std::string layers;
        for (auto& layer : cover->subviews()) {
            auto imageView = cast<ImageView>(Id(layer));
            std::string name = layer.get() == artwork.get() ? "artwork" : imageView ? sizeText(imageView->image()) : "not an image view";
            layers += name + " at " + rectText(layer->frame()) + " mask " + std::to_string(layer->autoresizingMask()) + "; ";
        }
        seen["layers"] = layers;
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["cover"], "50 -13.3333 230 250");
    EXPECT_EQ(seen["layers"], "11×5 at 0 0 220 250 mask 45; artwork at 10 20 200 200 mask 45; 7×3 at 5 30 230 180 mask 45; ");
}

// A layout pass puts a phone's cover back under the bar, whatever moved
// it; a pad's cover keeps the frame it has.
TEST(MusicCover, ALayoutPassPutsAPhonesCoverBack)
{
    struct Case {
        const char* device;
        bool pad;
        double phoneHeight;
        const char* after;
    };
    const Case cases[] = {
        { "568-point phone", false, 568, "0 64 320 320" },
        { "480-point phone", false, 480, "0 64 320 265" },
        { "pad", true, 568, "10 20 100 100" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.pad = c.pad;
        options.phoneHeight = c.phoneHeight;
        auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") } }, [](Observations& seen) {
            driver::play(track(62, 120));
            driver::runFor(driver::settleTime);
            if (!container())
                return;
            container()->setFrame({ 10, 20, 100, 100 });
            screenView()->setNeedsLayout();
            driver::runFor(0.1);
            seen["after"] = rectText(container()->frame());
        }, options);
        SCOPED_TRACE(c.device);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["after"], c.after);
    }
}

// Turning a pad sends the backdrop to the new screen's size, the two
// slider backdrops to the widths of the new layout, keeping their origins
// and heights, and the cover to the centre of the turned screen.
TEST(MusicCover, APadsRotationResizesTheBackdrops)
{
    struct Case {
        long to;
        const char* backdrop;
        double sliderWidth;
        const char* outer;
    };
    const Case cases[] = {
        { 3, "0 0 1024 768", 316, "262 134 500 500" },
        { 4, "0 0 1024 768", 316, "262 134 500 500" },
        { 1, "0 0 768 1024", 486, "134 262 500 500" },
        { 2, "0 0 768 1024", 486, "134 262 500 500" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.pad = true;
        auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [&c](Observations& seen) {
            // From the other family of orientations than the target's.
            if (c.to == 1 || c.to == 2)
                driver::rotate(3);
            driver::play(track(63, 70));
            driver::runFor(driver::settleTime);
            auto backdrop = libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
            seen["backdrop made"] = backdrop ? rectText(backdrop->frame()) : "none";
            auto progress = libraryGlobal<Ref<View>>("progressBGView");
            auto volume = libraryGlobal<Ref<View>>("volumeBGView");
            if (!progress || !volume || !container())
                return;
            Rect progressBefore = progress->frame();
            Rect volumeBefore = volume->frame();
            send(driver::nowPlayingController(), "willRotateToInterfaceOrientation:duration:", c.to, 0.3);
            seen["backdrop"] = rectText(backdrop->frame());
            auto& moves = backdrop->animations();
            seen["backdrop moves for"] = moves.empty() ? "no time" : std::to_string(moves.back().duration);
            seen["progress"] = rectText(progress->frame());
            seen["expected progress"] = rectText({ progressBefore.x(), progressBefore.y(), c.sliderWidth, progressBefore.height() });
            seen["volume"] = rectText(volume->frame());
            seen["expected volume"] = rectText({ volumeBefore.x(), volumeBefore.y(), c.sliderWidth, volumeBefore.height() });
            // The cover moves with the host's content view, which the host
            // lays out on the turned screen's square.
            driver::rotate(c.to);
            seen["outer"] = rectText(container()->frame());
        }, options);
        SCOPED_TRACE(c.to);
        EXPECT_EQ(seen["error"], "");
        // Made for the orientation the pad was in, then turned with the
        // rotation's own duration.
        bool fromLandscape = c.to == 1 || c.to == 2;
        EXPECT_EQ(seen["backdrop made"], fromLandscape ? "0 0 1024 768" : "0 0 768 1024");
        EXPECT_EQ(seen["backdrop"], c.backdrop);
        EXPECT_EQ(seen["backdrop moves for"], "0.300000");
        EXPECT_EQ(seen["progress"], seen["expected progress"]);
        EXPECT_NE(seen["progress"], "");
        EXPECT_EQ(seen["volume"], seen["expected volume"]);
        EXPECT_EQ(seen["outer"], c.outer);
    }
}

// After a pad has turned, the colours are worked out again for the new
// layout; a phone's rotation callbacks leave them.
TEST(MusicCover, APadsRotationWorksTheColoursOutAgain)
{
    struct Case {
        const char* name;
        bool pad;
        bool restyled;
        const char* primary;
    };
    const Case cases[] = {
        { "pad", true, true, "1.000 1.000 1.000 0.750" },
        { "phone", false, true, "0.000 1.000 0.000 1.000" },
        { "pad, neither switch", true, false, "0.000 1.000 0.000 1.000" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.pad = c.pad;
        Dictionary::Entries preferences = { { "MusicSelectedTheme", String::make("Frame") } };
        if (c.restyled)
            preferences["MusicArtworkBG"] = Number::make(true);
        auto seen = onNowPlaying(preferences, [](Observations& seen) {
            driver::play(track(65, 70));
            driver::runFor(driver::settleTime);
            libraryGlobal<Ref<Color>>("musicPCol") = Color::rgba(0, 1, 0, 1);
            driver::rotate(3);
            seen["primary"] = colourText(libraryGlobal<Ref<Color>>("musicPCol"));
        }, options);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["primary"], c.primary);
    }
}

// A phone's rotation callbacks leave the backdrop as it was.
TEST(MusicCover, APhonesRotationLeavesTheBackdrop)
{
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        driver::play(track(64, 70));
        driver::runFor(driver::settleTime);
        auto backdrop = libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
        if (!backdrop)
            return;
        seen["before"] = rectText(backdrop->frame());
        send(driver::nowPlayingController(), "willRotateToInterfaceOrientation:duration:", 3L, 0.3);
        seen["after"] = rectText(backdrop->frame());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["before"], "0 0 320 568");
    EXPECT_EQ(seen["after"], "0 0 320 568");
}

}
