// The now-playing screen through the real host: items played on a booted
// Music app with the library loaded, and what the screen and the library's
// globals hold afterwards.
#include "hosts/music/MusicDriver.h"
#include "support/ChildProcess.h"
#include "support/LockScreenInstallation.h"
#include "support/TemporaryDeviceRoot.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Label.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakReference.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;
namespace driver = music::MusicDriver;
namespace fs = std::filesystem;

namespace {

const std::string preferencesPath = "/var/mobile/Library/Preferences/" TESSALINE_PREFERENCES_DOMAIN ".plist";

template<typename T>
T& libraryGlobal(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol)
        throw std::runtime_error(std::string("the library exports no ") + name);
    return *static_cast<T*>(symbol);
}

// Artwork of two flat halves, so that the analysis finds a background and a
// distinct primary colour.
std::vector<uint8_t> artwork(uint32_t side, uint8_t top[3], uint8_t bottom[3])
{
    auto bitmap = Bitmap::allocate(side, side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = bitmap->row(y) + x * 4;
            uint8_t* c = y < side / 2 ? top : bottom;
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    return *ImageCodec::encodePNG(*Image::withBitmap(bitmap, 1));
}

music::Track track(uint64_t id, uint8_t shade)
{
    uint8_t top[3] = { shade, 30, 200 };
    uint8_t bottom[3] = { 240, uint8_t(255 - shade), 20 };
    music::Track t;
    t.artworkData = artwork(300, top, bottom);
    t.persistentID = id;
    t.title = "Song " + std::to_string(id);
    t.artist = "Artist";
    t.duration = 200;
    return t;
}

// A theme "Frame" for the phone: the artwork 200 × 200 around the anchor.
void installFrameTheme(const testing_support::TemporaryDeviceRoot& root)
{
    Dictionary::Entries metrics = {
        { "ArtworkOriginX", Number::make(int64_t(-100)) },
        { "ArtworkOriginY", Number::make(int64_t(-100)) },
        { "ArtworkSizeX", Number::make(int64_t(200)) },
        { "ArtworkSizeY", Number::make(int64_t(200)) },
    };
    root.writeFile("/Library/Application Support/Tessaline/Themes/Frame/iPhone/Metrics.plist", *PropertyList::toXML(Dictionary::make(std::move(metrics))));
}

// Boots the Music app with the library on a fresh phone root with these
// preferences and shows the now-playing screen, then runs the scenario.
Observations onNowPlaying(Dictionary::Entries preferences, const std::function<void(Observations&)>& scenario)
{
    return inChildProcess([&](Observations& seen) {
        testing_support::TemporaryDeviceRoot root;
        testing_support::LockScreenInstallation installation;
        installation.plugin = false;
        testing_support::installLockScreenProcess(root, installation);
        for (const char* folder : { "/var/log", "/var/run/notifyd" })
            fs::create_directories(root.hostPath(folder));
        installFrameTheme(root);
        root.writeFile(preferencesPath, *PropertyList::toXML(Dictionary::make(std::move(preferences))));
        if (driver::boot().empty())
            throw std::runtime_error("the loader opened no tweak");
        driver::showNowPlaying();
        driver::runFor(driver::settleTime);
        scenario(seen);
    });
}

Ref<View>& container()
{
    return libraryGlobal<Ref<View>>("musicTLContainerView");
}

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string colourText(const Ref<Color>& colour)
{
    if (!colour)
        return "nil";
    double r, g, b, a;
    if (!colour->getRGBA(r, g, b, a))
        return "pattern";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", r, g, b, a);
    return text;
}

TEST(NowPlayingScreen, AThemeGivesTheScreenItsCoverAndTheBackdrop)
{
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        driver::play(track(11, 40));
        driver::runFor(driver::settleTime);
        seen["content view is the cover"] = yesNo(container() && driver::contentView() == Id(container()));
        auto artworkView = libraryGlobal<Ref<ImageView>>("musicTLArtworkView");
        auto image = artworkView ? artworkView->image() : nullptr;
        seen["artwork height"] = image ? std::to_string(int(image->size().height)) : "none";
        seen["artwork in the cover"] = yesNo(artworkView && artworkView->window());
        auto backdrop = libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
        auto screen = cast<View>(send<Id>(driver::nowPlayingController(), "view"));
        seen["backdrop on the screen"] = yesNo(backdrop && screen && backdrop->superview() == screen.get());
        seen["backdrop has an image"] = yesNo(backdrop && backdrop->image());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["content view is the cover"], "yes");
    // The artwork is brought to 320 points high before it is shown.
    EXPECT_EQ(seen["artwork height"], "320");
    EXPECT_EQ(seen["artwork in the cover"], "yes");
    EXPECT_EQ(seen["backdrop on the screen"], "yes");
    EXPECT_EQ(seen["backdrop has an image"], "yes");
}

TEST(NowPlayingScreen, UnderTheDefaultThemeTheHostKeepsItsOwnContentView)
{
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Default") } }, [](Observations& seen) {
        driver::play(track(12, 80));
        driver::runFor(driver::settleTime);
        seen["cover made"] = yesNo(bool(container()));
        seen["content view"] = driver::contentView() ? driver::contentView()->isa()->name() : "none";
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["cover made"], "no");
    EXPECT_NE(seen["content view"], "none");
    EXPECT_NE(seen["content view"], "TLContainerView");
}

// The colours come from each item's artwork under their own switch; the
// backdrop alone gives a fixed set for its mode (light text on the dark
// backdrops, dark on the light one); with both off the screen keeps the
// app's own colours and the library holds none.
TEST(NowPlayingScreen, ColoursComeFromTheArtworkOrTheBackdropsFixedSet)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        // Empty: from the artwork, a different colour for each item.
        const char* fixedPrimary;
        bool reset;
    };
    const Case cases[] = {
        { "colours from artwork", { { "MusicColourFromArtwork", Number::make(true) } }, "", false },
        { "colours from artwork over the backdrop", { { "MusicColourFromArtwork", Number::make(true) }, { "MusicArtworkBG", Number::make(true) } }, "", false },
        { "dark backdrop", { { "MusicArtworkBG", Number::make(true) } }, "1.000 1.000 1.000 0.750", false },
        { "light backdrop", { { "MusicArtworkBG", Number::make(true) }, { "MusicBackgroundMode", Number::make(int64_t(1)) } }, "0.000 0.000 0.000 0.750", false },
        { "neither switch", {}, "nil", true },
    };
    for (const auto& c : cases) {
        auto preferences = c.preferences;
        preferences["MusicSelectedTheme"] = String::make("Frame");
        auto seen = onNowPlaying(preferences, [](Observations& seen) {
            driver::play(track(21, 10));
            driver::runFor(driver::settleTime);
            seen["first"] = colourText(libraryGlobal<Ref<Color>>("musicPCol"));
            driver::play(track(22, 250));
            driver::runFor(driver::settleTime);
            seen["second"] = colourText(libraryGlobal<Ref<Color>>("musicPCol"));
            seen["reset"] = yesNo(libraryGlobal<bool>("musicColoursReset"));
            Id bar = send<Id>(send<Id>(driver::nowPlayingController(), "navigationController"), "navigationBar");
            auto fill = cast<View>(ivarNamed(bar, "_backgroundView"));
            auto title = cast<Label>(ivarNamed(bar, "_titleView"));
            seen["bar fill"] = !fill ? "none" : fill->isHidden() ? "hidden" : "shown";
            seen["bar title"] = title ? colourText(title->textColor()) : "none";
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        if (std::string(c.fixedPrimary).empty()) {
            EXPECT_NE(seen["first"], "nil");
            EXPECT_NE(seen["first"], seen["second"]);
        } else {
            EXPECT_EQ(seen["first"], c.fixedPrimary);
            EXPECT_EQ(seen["second"], c.fixedPrimary);
        }
        EXPECT_EQ(seen["reset"], yesNo(c.reset));
        // The screen's colours run up under the bar: its fill goes and its
        // title takes them, unless the screen keeps the app's own.
        EXPECT_EQ(seen["bar fill"], c.reset ? "shown" : "hidden");
        if (c.reset)
            EXPECT_EQ(seen["bar title"], colourText(Color::black()));
        else
            EXPECT_NE(seen["bar title"], colourText(Color::black()));
    }
}

TEST(NowPlayingScreen, ASecondItemKeepsTheCoverAndShowsItsArtwork)
{
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") } }, [](Observations& seen) {
        driver::play(track(31, 40));
        driver::runFor(driver::settleTime);
        View* first = container().get();
        auto firstImage = libraryGlobal<Ref<ImageView>>("musicTLArtworkView")->image();
        driver::play(track(32, 200));
        driver::runFor(driver::settleTime);
        seen["same cover"] = yesNo(first && container().get() == first);
        seen["content view is the cover"] = yesNo(driver::contentView() == Id(container()));
        auto secondImage = libraryGlobal<Ref<ImageView>>("musicTLArtworkView")->image();
        seen["artwork changed"] = yesNo(secondImage && secondImage.get() != firstImage.get());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["same cover"], "yes");
    EXPECT_EQ(seen["content view is the cover"], "yes");
    EXPECT_EQ(seen["artwork changed"], "yes");
}

}

namespace {

// The controller owns its view; the view's way back must not keep it alive.
TEST(NowPlayingScreen, AControllerWithItsViewLoadedGoesWhenReleased)
{
    auto seen = inChildProcess([](Observations& seen) {
        testing_support::TemporaryDeviceRoot root;
        testing_support::installLockScreenProcess(root, { .plugin = false, .tessaline = false });
        driver::boot({ .loadTweaks = false });
        WeakReference<Object> controller;
        WeakReference<Object> view;
        {
            Id made = send<Id>(send<Id>(objc_getClass("MusicNowPlayingViewController"), "alloc"), "init");
            Id loaded = send<Id>(made, "view");
            controller = WeakReference<Object>(made.get());
            view = WeakReference<Object>(loaded.get());
            seen["loaded"] = yesNo(bool(loaded));
        }
        seen["controller gone"] = yesNo(!controller.get());
        seen["view gone"] = yesNo(!view.get());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["loaded"], "yes");
    EXPECT_EQ(seen["controller gone"], "yes");
    EXPECT_EQ(seen["view gone"], "yes");
}

}
