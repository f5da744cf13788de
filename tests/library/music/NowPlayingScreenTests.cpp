// The now-playing screen through the real host: items played on a booted
// Music app with the library loaded, and what the screen and the library's
// globals hold afterwards.
#include "MusicScreen.h"
#include "support/LockScreenInstallation.h"
#include "support/TemporaryDeviceRoot.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Label.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakReference.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;

namespace {

TEST(NowPlayingScreen, AThemeGivesTheScreenItsCoverAndTheBackdrop)
{
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        // The backdrop takes the frame the controller's view has when it is
        // made, not the screen's.
        Rect viewFrame { 0, 20, 320, 548 };
        screenView()->setFrame(viewFrame);
        driver::play(track(11, 40));
        seen["backdrop frame"] = backdropView() ? rectText(backdropView()->frame()) : "none";
        seen["view frame"] = rectText(viewFrame);
        seen["backdrop fills and clips"] = yesNo(backdropView() && backdropView()->contentMode() == 2 && backdropView()->clipsToBounds());
        driver::runFor(driver::settleTime);
        seen["content view is the cover"] = yesNo(container() && driver::contentView() == Id(container()));
        auto artworkView = libraryGlobal<Ref<ImageView>>("musicTLArtworkView");
        auto image = artworkView ? artworkView->image() : nullptr;
        seen["artwork height"] = image ? std::to_string(int(image->size().height)) : "none";
        seen["artwork in the cover"] = yesNo(artworkView && artworkView->window());
        auto backdrop = libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
        auto screen = cast<View>(send<Id>(driver::nowPlayingController(), "view"));
        seen["backdrop on the screen"] = yesNo(backdrop && screen && backdrop->superview() == screen.get());
        // Directly behind the controls: on top of them it would leave the
        // screen showing the blur alone.
        auto controlsView = cast<View>(controls());
        if (backdrop && screen && controlsView) {
            auto& siblings = screen->subviews();
            auto at = [&siblings](View* view) { return std::find_if(siblings.begin(), siblings.end(), [view](auto& each) { return each.get() == view; }) - siblings.begin(); };
            seen["backdrop just below the controls"] = yesNo(at(backdrop.get()) + 1 == at(controlsView.get()));
        }
        seen["backdrop has an image"] = yesNo(backdrop && backdrop->image());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["content view is the cover"], "yes");
    // The artwork is brought to 320 points high before it is shown.
    EXPECT_EQ(seen["artwork height"], "320");
    EXPECT_EQ(seen["artwork in the cover"], "yes");
    EXPECT_EQ(seen["backdrop on the screen"], "yes");
    EXPECT_EQ(seen["backdrop frame"], seen["view frame"]);
    EXPECT_EQ(seen["backdrop fills and clips"], "yes");
    EXPECT_EQ(seen["backdrop just below the controls"], "yes");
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

// The controller observes "image" on each content view it makes; under a
// theme the library takes that observation away from the view it replaces,
// under "Default" the view on the screen stays observed: a new image there
// reaches the controller, which hides the vignette when the image goes.
TEST(NowPlayingScreen, TheControllerObservesItsContentViewOnlyUnderTheDefaultTheme)
{
    for (auto [theme, observed] : { std::pair { "Frame", "no" }, { "Default", "yes" } }) {
        auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make(theme) } }, [](Observations& seen) {
            driver::play(track(13, 60));
            driver::runFor(driver::settleTime);
            Id controller = driver::nowPlayingController();
            Id made = ivarNamed(controller, "_observedContentView");
            auto vignette = cast<View>(ivarNamed(controller, "_vignetteView"));
            send(made, "setImage:", Id());
            seen["vignette hidden"] = yesNo(vignette && vignette->isHidden());
            try {
                send(made, "removeObserver:forKeyPath:", controller, Id(String::make("image")));
                seen["observed"] = "yes";
            } catch (const std::exception&) {
                seen["observed"] = "no";
            }
        });
        SCOPED_TRACE(theme);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["observed"], observed);
        EXPECT_EQ(seen["vignette hidden"], observed);
    }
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
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        driver::play(track(31, 40));
        driver::runFor(driver::settleTime);
        View* first = container().get();
        View* firstBackdrop = backdropView().get();
        auto firstImage = libraryGlobal<Ref<ImageView>>("musicTLArtworkView")->image();
        driver::play(track(32, 200));
        driver::runFor(driver::settleTime);
        seen["same cover"] = yesNo(first && container().get() == first);
        seen["content view is the cover"] = yesNo(driver::contentView() == Id(container()));
        auto secondImage = libraryGlobal<Ref<ImageView>>("musicTLArtworkView")->image();
        seen["artwork changed"] = yesNo(secondImage && secondImage.get() != firstImage.get());
        seen["same backdrop"] = yesNo(firstBackdrop && backdropView().get() == firstBackdrop);
        size_t backdrops = 0;
        for (auto& view : screenView()->subviews())
            backdrops += cast<ImageView>(Id(view)) && view->frame() == firstBackdrop->frame();
        seen["backdrops on the screen"] = std::to_string(backdrops);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["same cover"], "yes");
    EXPECT_EQ(seen["same backdrop"], "yes");
    EXPECT_EQ(seen["backdrops on the screen"], "1");
    EXPECT_EQ(seen["content view is the cover"], "yes");
    EXPECT_EQ(seen["artwork changed"], "yes");
}

}

namespace {

// A new artwork comes in with a fifth of a second's cross-dissolve on the
// cover and on the backdrop; a new cover starts from the artwork it is made
// with, not from an empty frame.
TEST(NowPlayingScreen, ANewArtworkCrossDissolvesInAFifthOfASecond)
{
    auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make("Frame") }, { "MusicArtworkBG", Number::make(true) } }, [](Observations& seen) {
        driver::play(track(33, 40));
        auto artworkView = libraryGlobal<Ref<ImageView>>("musicTLArtworkView");
        for (auto& [name, view] : { std::pair<std::string, Ref<ImageView>> { "cover", artworkView }, { "backdrop", backdropView() } }) {
            auto* transition = view ? view->transition() : nullptr;
            seen[name + " transition"] = transition ? std::to_string(transition->duration) : "none";
        }
        auto* transition = artworkView ? artworkView->transition() : nullptr;
        auto* old = transition ? transition->oldValue(artworkView->identity(), AnimatableProperty::Image) : nullptr;
        auto oldImage = old ? std::get_if<Ref<Image>>(old) : nullptr;
        seen["cover starts from the artwork"] = yesNo(oldImage && *oldImage && oldImage->get() == currentArtwork().get());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["cover transition"], "0.200000");
    EXPECT_EQ(seen["backdrop transition"], "0.200000");
    EXPECT_EQ(seen["cover starts from the artwork"], "yes");
}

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
