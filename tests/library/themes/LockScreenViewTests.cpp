/*
 * Builds lock screen covers through Objective-C messages and checks the view tree, frames and
 * pictures that come out of a theme on disk. A test first sets the device, then writes any theme
 * files under a temporary root, and only then makes the cover, because the layout depends on both
 * at creation. A cover holds one container, which holds background, artwork and overlay in that
 * order, and the tests reach the layers by these indexes. Other tests follow a finished cover when
 * its window is resized or a new picture arrives.
 */
#include "ThemeFixture.h"
#include "support/Pixels.h"

#include "library/themes/ContainerView.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Presentation.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::opaqueGrey;
using testing_support::solidImage;
using theme_fixture::themeFile;


namespace {

using Idiom = DeviceDescription::Idiom;

Ref<Number> real(double value)
{
    return Number::make(value);
}

struct Device {
    Idiom idiom;
    double width;
    double height;
};
constexpr Device phone { Idiom::Phone, 320, 568 };
constexpr Device phone480 { Idiom::Phone, 320, 480 };
constexpr Device pad { Idiom::Pad, 768, 1024 };

class LockScreenView : public ::testing::Test {
protected:
    // The overrides belong to the process, not to the fixture, so without this reset the last
    // test's device would carry over into whichever test runs next.
    void TearDown() override { DeviceDescription::setOverrides({}); }

    void useDevice(Device device)
    {
        DeviceDescription::setOverrides({ {}, device.idiom, {}, device.width, device.height, 2 });
    }

    // The theme of the edge case that every case starts from: artwork
    // 260 × 260 at (−130, −130) and no back or overlay keys.
    void writeArtworkOnlyTheme(const std::string& name, const std::string& family, Dictionary::Entries extra = {})
    {
        // With its origin at minus half its size the artwork is centred on the anchor: on a
        // 320-point width it reaches from 160 − 130 = 30 to 290. `extra` adds keys beside these
        // four.
        Dictionary::Entries metrics { { "ArtworkOriginX", real(-130) }, { "ArtworkOriginY", real(-130) }, { "ArtworkSizeX", real(260) }, { "ArtworkSizeY", real(260) } };
        metrics.merge(extra);
        theme_fixture::writeMetrics(m_root, name, family, metrics);
    }

    Ref<View> makeCover(Rect frame, Id themeName, Id preferences = nullptr)
    {
        Id allocated = send<Id>(objc_getClass("TLLockScreenView"), "alloc");
        return cast<View>(send<Id>(allocated, "initWithFrame:andThemeName:andPreferences:", frame, themeName, preferences));
    }

    static View& container(const Ref<View>& cover) { return *cover->subviews().at(0); }

    testing_support::TemporaryDeviceRoot m_root;
};

}

TEST_F(LockScreenView, ContainerLandsWhereTheThemeThenTheLegacyThenTheManualOffsetsPutIt)
{
    // On the 480-point phone the anchor is 160, 240, so the legacy 20 gives 240 − 130 + 20 = 130,
    // and the manual −10 and 5 then give 20 and 135. In the string case "-10 points" counts as −10
    // and "x" as 0. The pad's anchor is 384, 512, hence 254 and 382.
    struct Case {
        const char* what;
        Device device;
        Dictionary::Entries metrics;
        Dictionary::Entries preferences;
        Rect container;
    } cases[] = {
        { "568-point phone", phone, {}, {}, { 30, 154, 260, 260 } },
        { "legacy offset only on 480 points", phone480, { { "LegacyOffset", real(20) } }, {}, { 30, 130, 260, 260 } },
        { "legacy offset ignored on 568 points", phone, { { "LegacyOffset", real(20) } }, {}, { 30, 154, 260, 260 } },
        { "manual offsets after the legacy offset", phone480, { { "LegacyOffset", real(20) } }, { { "manualOffsetX", real(-10) }, { "manualOffsetY", real(5) } }, { 20, 135, 260, 260 } },
        { "MusicOffset is not the lock screen's", phone, { { "MusicOffset", real(37) } }, {}, { 30, 154, 260, 260 } },
        { "manual offsets as strings by their leading number", phone, {}, { { "manualOffsetX", String::make("-10 points") }, { "manualOffsetY", String::make("x") } }, { 20, 154, 260, 260 } },
        { "manual offsets in single precision", phone, {}, { { "manualOffsetX", real(0.1) } }, { 30 + double(0.1f), 154, 260, 260 } },
        { "pad: the centre of the pad's frame", pad, {}, {}, { 254, 382, 260, 260 } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed ASSERT returns from the function it stands in, so the lambda makes it end only
        // this case and the loop goes on with the next.
        [&] {
            useDevice(c.device);
            const std::string family = c.device.idiom == Idiom::Pad ? "iPad" : "iPhone";
            // Each pass writes the same theme name into the same root, so a cover has to read the
            // metrics afresh; a copy kept from the first pass would lack the second one's
            // LegacyOffset.
            writeArtworkOnlyTheme("Plain", family, c.metrics);
            auto cover = makeCover({ 0, 0, c.device.width, c.device.height }, String::make("Plain"), Dictionary::make(c.preferences));
            ASSERT_TRUE(cover) << c.what;
            EXPECT_EQ(container(cover).frame(), c.container) << c.what;
            auto& layers = container(cover).subviews();
            ASSERT_EQ(layers.size(), 3u) << c.what;
            EXPECT_EQ(layers[0]->frame(), Rect(130, 130, 0, 0)) << c.what;
            EXPECT_EQ(layers[1]->frame(), Rect(0, 0, 260, 260)) << c.what;
            EXPECT_EQ(layers[2]->frame(), Rect(130, 130, 0, 0)) << c.what;
        }();
    }
}

TEST_F(LockScreenView, BuildsBackgroundArtworkOverlayInOrderWithTheThemesPictures)
{
    useDevice(phone);
    theme_fixture::writeMetrics(m_root, "Full", "iPhone",
        { { "ArtworkOriginX", real(-100) }, { "ArtworkOriginY", real(-100) }, { "ArtworkSizeX", real(200) }, { "ArtworkSizeY", real(200) },
            { "BackOriginX", real(-120) }, { "BackOriginY", real(-110) }, { "BackSizeX", real(240) }, { "BackSizeY", real(260) },
            { "OverlayOriginX", real(-110) }, { "OverlayOriginY", real(-130) }, { "OverlaySizeX", real(220) }, { "OverlaySizeY", real(220) } });
    // Each picture has a size of its own, so the image sizes checked below tell which file landed
    // in which view. None equals the size of its view, so the frames have to come from the
    // metrics.
    theme_fixture::writePng(m_root, themeFile("Full", "iPhone", "Background.png"), *solidImage(24, 26, opaqueGrey(10)));
    theme_fixture::writePng(m_root, themeFile("Full", "iPhone", "Default.png"), *solidImage(30, 30, opaqueGrey(20)));
    theme_fixture::writePng(m_root, themeFile("Full", "iPhone", "Overlay.png"), *solidImage(22, 22, opaqueGrey(30)));
    theme_fixture::writePng(m_root, themeFile("Full", "iPhone", "Mask.png"), *solidImage(50, 50, opaqueGrey(255)));

    Id name = String::make("Full");
    auto cover = makeCover({ 0, 0, 320, 568 }, name);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->isa()->name(), "TLLockScreenView");
    EXPECT_EQ(send<Id>(cover, "themeName"), name);
    ASSERT_EQ(cover->subviews().size(), 1u);
    View& box = container(cover);
    EXPECT_EQ(box.frame(), Rect(40, 154, 240, 260));
    EXPECT_FALSE(box.clipsToBounds());

    auto& layers = box.subviews();
    ASSERT_EQ(layers.size(), 3u);
    auto background = cast<ImageView>(layers[0]);
    auto artwork = cast<ImageView>(layers[1]);
    auto overlay = cast<ImageView>(layers[2]);
    ASSERT_TRUE(background && artwork && overlay);
    EXPECT_EQ(Id(artwork), ivarNamed(cover, "albumArtworkView"));
    EXPECT_EQ(ivarNamed(cover, "currentTheme"), name);

    struct Expected {
        const char* what;
        ImageView& view;
        Rect frame;
        Size imageSize;
    } expected[] = {
        { "background", *background, { 0, 20, 240, 260 }, { 24, 26 } },
        { "artwork", *artwork, { 20, 30, 200, 200 }, { 30, 30 } },
        { "overlay", *overlay, { 10, 0, 220, 220 }, { 22, 22 } },
    };
    for (auto& e : expected) {
        SCOPED_TRACE(e.what);
        [&] {
            EXPECT_EQ(e.view.frame(), e.frame) << e.what;
            ASSERT_TRUE(e.view.image()) << e.what;
            EXPECT_EQ(e.view.image()->size(), e.imageSize) << e.what;
        }();
    }
    EXPECT_EQ(artwork->contentMode(), 2);
    EXPECT_TRUE(artwork->clipsToBounds());
    EXPECT_EQ(background->contentMode(), 0);
    EXPECT_FALSE(background->clipsToBounds() || overlay->clipsToBounds());

    auto& mask = artwork->layer().mask();
    ASSERT_TRUE(mask);
    // The mask's frame is in the artwork layer's own coordinates, so it starts at 0, 0 rather than
    // at the view's 20, 30. It takes the artwork's 200 × 200, not the 50 × 50 of the picture.
    EXPECT_EQ(mask->frame(), Rect(0, 0, 200, 200));
    ASSERT_TRUE(mask->contents());
    EXPECT_EQ(mask->contents()->size(), (Size { 50, 50 }));
    EXPECT_FALSE(background->layer().mask() || overlay->layer().mask());
}

TEST_F(LockScreenView, ResizingMasksOnPadAndPhone)
{
    // The theme used here does not exist, so the resizing masks have to be right without any
    // metrics or pictures. The artwork has the same mask on all three devices, while the other
    // views get a nonzero one only on the pad.
    struct Case {
        Device device;
        long view, container, background, artwork, overlay;
    } cases[] = {
        { pad, 18, 45, 45, 45, 45 },
        { phone, 0, 0, 0, 45, 0 },
        { phone480, 0, 0, 0, 45, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.device.width) + " x " + std::to_string(c.device.height));
        [&] {
            useDevice(c.device);
            auto cover = makeCover({ 0, 0, c.device.width, c.device.height }, String::make("Missing"));
            ASSERT_TRUE(cover);
            auto& layers = container(cover).subviews();
            ASSERT_EQ(layers.size(), 3u);
            EXPECT_EQ(cover->autoresizingMask(), c.view) << c.device.height;
            EXPECT_EQ(container(cover).autoresizingMask(), c.container) << c.device.height;
            EXPECT_EQ(layers[0]->autoresizingMask(), c.background) << c.device.height;
            EXPECT_EQ(layers[1]->autoresizingMask(), c.artwork) << c.device.height;
            EXPECT_EQ(layers[2]->autoresizingMask(), c.overlay) << c.device.height;
        }();
    }
}

TEST_F(LockScreenView, PadCoverStaysCentredWhenThePadTurns)
{
    useDevice(pad);
    writeArtworkOnlyTheme("Plain", "iPad");
    auto window = View::create({ 0, 0, 768, 1024 });
    auto cover = makeCover({ 0, 0, 768, 1024 }, String::make("Plain"));
    window->addSubview(cover);
    // The turn is played as a resize of the cover's parent, with no message to the cover itself.
    // The cover grows to 1024 × 768, and the container moves from 254, 382 to 382, 254, which is
    // 512 − 130 and 384 − 130, without changing size.
    window->setFrame({ 0, 0, 1024, 768 });
    EXPECT_EQ(cover->frame(), Rect(0, 0, 1024, 768));
    EXPECT_EQ(container(cover).frame(), Rect(382, 254, 260, 260));
}

TEST_F(LockScreenView, ThemesThatAreNotThereGiveEmptyLayersAtTheCentre)
{
    useDevice(phone);
    // What "../Elsewhere" would reach if names were not checked.
    theme_fixture::writeMetrics(m_root, "../Elsewhere", "iPhone", { { "ArtworkSizeX", real(100) }, { "ArtworkSizeY", real(100) } });
    writeArtworkOnlyTheme("PadOnly", "iPad");
    // Besides an absent theme and names that are paths, the list has a theme written only for the
    // other device, nil and a number. For all of them the metrics count as zero, so the container
    // is 0 × 0 at the anchor; reading "../Elsewhere" would have made it 100 × 100.
    Id names[] = { String::make("Missing"), String::make("../Elsewhere"), String::make("a/b"), String::make(".."), String::make("."), String::make("PadOnly"), nullptr, Number::make(int64_t(3)) };
    for (auto& name : names) {
        SCOPED_TRACE(stringValue(name).value_or(name ? name->description() : "nil"));
        [&] {
            auto cover = makeCover({ 0, 0, 320, 568 }, name);
            ASSERT_TRUE(cover);
            EXPECT_EQ(container(cover).frame(), Rect(160, 284, 0, 0)) << (name ? name->description() : "nil");
            auto& layers = container(cover).subviews();
            ASSERT_EQ(layers.size(), 3u);
            auto artwork = cast<ImageView>(layers[1]);
            EXPECT_FALSE(artwork->image());
            EXPECT_FALSE(artwork->layer().mask());
            EXPECT_EQ(send<Id>(cover, "themeName"), name);
        }();
    }
}

TEST_F(LockScreenView, UpdateCrossDissolvesFromTheOldImageForTwoTenthsOfASecond)
{
    useDevice(phone);
    writeArtworkOnlyTheme("Plain", "iPhone");
    auto placeholder = solidImage(8, 8, opaqueGrey(40));
    theme_fixture::writePng(m_root, themeFile("Plain", "iPhone", "Default.png"), *placeholder);
    auto cover = makeCover({ 0, 0, 320, 568 }, String::make("Plain"));
    auto artwork = cast<ImageView>(container(cover).subviews().at(1));
    ASSERT_TRUE(artwork && artwork->image());
    Ref<Image> before = artwork->image();

    auto& loop = RunLoop::main();
    auto next = solidImage(16, 16, opaqueGrey(200));
    send(cover, "updateWithImage:", next);
    double start = loop.now();
    EXPECT_EQ(artwork->image(), next);
    auto* transition = artwork->transition();
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->start, start);
    EXPECT_EQ(transition->duration, 0.2);

    // The view holds the new image from the start, and the old one is reached only through the
    // running transition. The end is exclusive: at 0.199 the dissolve still runs, at 0.2 it is
    // over.
    struct Moment {
        double at;
        bool dissolving;
    } moments[] = { { 0, true }, { 0.1, true }, { 0.199, true }, { 0.2, false }, { 0.5, false } };
    for (auto& moment : moments) {
        Presentation presentation(start + moment.at);
        auto running = presentation.runningTransition(*artwork);
        EXPECT_EQ(running.has_value(), moment.dissolving) << moment.at;
        if (running) {
            EXPECT_EQ(presentation.before(*running->transition).image(*artwork), before) << moment.at;
        }
        EXPECT_EQ(presentation.image(*artwork), next) << moment.at;
    }

    // The cover answers nil to `image` both before and after `setImage:`, and that message adds no
    // view either; a new picture gets in through `updateWithImage:`.
    EXPECT_FALSE(send<Id>(cover, "image"));
    send(cover, "setImage:", next);
    EXPECT_FALSE(send<Id>(cover, "image"));
    EXPECT_EQ(container(cover).subviews().size(), 3u);

    // Running for 0.3 seconds gets past the first 0.2-second transition, so the start time checked
    // afterwards can only belong to a new one. Clearing the image starts a transition as well.
    loop.runFor(0.3);
    send(cover, "updateWithImage:", nullptr);
    EXPECT_FALSE(artwork->image());
    ASSERT_TRUE(artwork->transition());
    EXPECT_EQ(artwork->transition()->start, loop.now());
}

TEST(ContainerView, ImageAnswersTheMusicAppsCurrentArtwork)
{
    Id container = send<Id>(send<Id>(objc_getClass("TLContainerView"), "alloc"), "initWithFrame:", Rect(0, 64, 320, 320));
    ASSERT_TRUE(cast<View>(container));
    EXPECT_FALSE(send<Id>(container, "image"));
    // The view is given no picture of its own: it answers what the global holds at the moment of
    // the message. The reset at the end keeps this image from reaching later tests in the same
    // process.
    musicCurrentArtwork = solidImage(4, 4, opaqueGrey(9));
    EXPECT_EQ(send<Id>(container, "image"), Id(musicCurrentArtwork));
    musicCurrentArtwork = nullptr;
}
