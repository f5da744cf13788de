// The content view the host receives for each item, through the real host:
// its own second view under "Default", the cover kept across tracks and
// rebuilt for a new theme, the delayed removals, and the taps on the cover.
#include "MusicScreen.h"
#include "hosts/music/MusicClasses.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;

namespace {

// Every content view the host's own implementation made, in order.
std::vector<Id> hostContentViews;
constinit Slot<Id(Id, Id, Id)> previousHostCreation;

// The recognisers the host gave the last content view it made.
std::vector<const GestureRecognizer*> recognisersOfLast;

void recordHostContentViews()
{
    music::registerClasses();
    MSHookMessageEx(music::nowPlayingControllerClass(), "_createContentViewForItem:contentViewController:", std::function<Id(Id, Id, Id)>([](Id self, Id item, Id controller) {
        Id made = previousHostCreation(self, item, controller);
        hostContentViews.push_back(made);
        recognisersOfLast.clear();
        if (auto view = cast<View>(made)) {
            for (auto& recogniser : view->gestureRecognizers())
                recognisersOfLast.push_back(recogniser.get());
        }
        return made;
    }), &previousHostCreation);
}

// The animation flag each new item reached the host with.
std::vector<bool> hostAnimationFlags;
constinit Slot<void(Id, bool)> previousHostItemUpdate;

void recordHostAnimationFlags()
{
    music::registerClasses();
    MSHookMessageEx(music::nowPlayingControllerClass(), "_updateForCurrentItemAnimated:", std::function<void(Id, bool)>([](Id self, bool animated) {
        hostAnimationFlags.push_back(animated);
        previousHostItemUpdate(self, animated);
    }), &previousHostItemUpdate);
}

// A second theme of the same shape as "Frame".
void installSecondTheme()
{
    Dictionary::Entries metrics = {
        { "ArtworkOriginX", Number::make(int64_t(-80)) },
        { "ArtworkOriginY", Number::make(int64_t(-80)) },
        { "ArtworkSizeX", Number::make(int64_t(160)) },
        { "ArtworkSizeY", Number::make(int64_t(160)) },
    };
    auto plist = *PropertyList::toXML(Dictionary::make(std::move(metrics)));
    writeDeviceFile("/Library/Application Support/Tessaline/Themes/Small/iPhone/Metrics.plist", std::vector<uint8_t>(plist.begin(), plist.end()));
}

Dictionary::Entries withTheme(const char* theme, Dictionary::Entries preferences = {})
{
    preferences["MusicSelectedTheme"] = String::make(theme);
    return preferences;
}

TEST(ContentView, UnderDefaultTheHostGetsItsOwnSecondViewAndUnderAThemeTheCover)
{
    struct Case {
        const char* theme;
        const char* made;
        const char* handed;
    };
    const Case cases[] = {
        { "Default", "2", "the host's second" },
        { "Frame", "1", "the cover" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.beforeBoot = recordHostContentViews;
        auto seen = onNowPlaying(withTheme(c.theme), [](Observations& seen) {
            hostContentViews.clear();
            driver::play(track(91, 60));
            driver::runFor(driver::settleTime);
            seen["made"] = std::to_string(hostContentViews.size());
            Id handed = driver::contentView();
            if (container() && handed == Id(container()))
                seen["handed"] = "the cover";
            else if (hostContentViews.size() == 2 && handed == hostContentViews[1])
                seen["handed"] = "the host's second";
            else
                seen["handed"] = "another view";
        }, options);
        SCOPED_TRACE(c.theme);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["made"], c.made);
        EXPECT_EQ(seen["handed"], c.handed);
    }
}

// The host animates an item change only under "Default": a cover swaps its
// artwork itself. A theme never chosen counts as a cover's.
TEST(ContentView, OnlyUnderDefaultDoesTheHostAnimateTheItemChange)
{
    struct Case {
        const char* name;
        Dictionary::Entries preferences;
        const char* flags;
    };
    const Case cases[] = {
        { "Default", withTheme("Default"), "yes yes" },
        { "a theme", withTheme("Frame"), "no no" },
        // Until the first content view names it "Default".
        { "none chosen", {}, "no yes" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.beforeBoot = recordHostAnimationFlags;
        auto seen = onNowPlaying(c.preferences, [](Observations& seen) {
            hostAnimationFlags.clear();
            for (uint64_t id : { 99, 100 }) {
                driver::play(track(id, 60));
                driver::runFor(driver::settleTime);
            }
            std::string flags;
            for (bool animated : hostAnimationFlags)
                flags += (flags.empty() ? "" : " ") + yesNo(animated);
            seen["flags"] = flags;
        }, options);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["flags"], c.flags);
    }
}

// The host's taps move onto the cover with its own pair, and the lyrics
// the host laid over its view go.
TEST(ContentView, TheCoverTakesTheHostViewsTapsAndTheLyricsGo)
{
    ScreenOptions options;
    options.beforeBoot = recordHostContentViews;
    auto seen = onNowPlaying(withTheme("Frame"), [](Observations& seen) {
        hostContentViews.clear();
        driver::play(track(92, 60));
        driver::runFor(driver::settleTime);
        if (!container() || hostContentViews.empty())
            return;
        auto hostView = cast<View>(hostContentViews.front());
        seen["host view's recognisers"] = std::to_string(hostView->gestureRecognizers().size());
        std::string actions;
        for (auto& recogniser : container()->gestureRecognizers()) {
            auto tap = cast<TapGestureRecognizer>(Id(recogniser));
            actions += (actions.empty() ? "" : ", ") + std::to_string(tap ? tap->numberOfTapsRequired() : 0) + " " + recogniser->actions().front();
        }
        seen["cover's recognisers"] = actions;
        seen["lyrics shown"] = yesNo(cast<View>(ivarNamed(driver::nowPlayingController(), "_lyricsView"))->superview());
        // The next track's pair takes the place of this one's.
        driver::play(track(93, 60));
        driver::runFor(driver::settleTime);
        std::string kept;
        for (auto& recogniser : container()->gestureRecognizers())
            kept += recogniser->actions().front() + (std::find(recognisersOfLast.begin(), recognisersOfLast.end(), recogniser.get()) != recognisersOfLast.end() ? " (last) " : " ");
        seen["after the next track"] = kept;
    }, options);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["host view's recognisers"], "0");
    EXPECT_EQ(seen["cover's recognisers"], "1 _tapAction:, 2 _flipsideAction:, 1 _tapAction:, 2 _flipsideAction:");
    EXPECT_EQ(seen["lyrics shown"], "no");
    EXPECT_EQ(seen["after the next track"], "_tapAction: _flipsideAction: _tapAction: (last) _flipsideAction: (last) ");
}

// A new theme shows at the next track, with a cover of its own; the same
// theme keeps the cover it has.
TEST(ContentView, TheCoverIsKeptForATrackAndRebuiltForANewTheme)
{
    ScreenOptions options;
    options.beforeBoot = installSecondTheme;
    auto seen = onNowPlaying(withTheme("Frame"), [](Observations& seen) {
        driver::play(track(93, 60));
        driver::runFor(driver::settleTime);
        Ref<View> first = container();
        driver::play(track(94, 120));
        driver::runFor(driver::settleTime);
        seen["second track"] = yesNo(first && container() == first);
        changePreferences(withTheme("Small"));
        seen["theme changed, no track yet"] = yesNo(container() == first && driver::contentView() == Id(first));
        driver::play(track(95, 180));
        driver::runFor(driver::settleTime);
        seen["new theme's track"] = yesNo(container() && container() != first);
        seen["old cover left the screen"] = yesNo(first && !first->superview());
        seen["content view"] = yesNo(driver::contentView() == Id(container()));
        seen["built with"] = stringValue(libraryGlobal<Id>("oldThemeName")).value_or("none");
        seen["artwork size"] = container() && !container()->subviews().empty() ? rectText(container()->subviews().front()->frame()) : "none";
    }, options);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["second track"], "yes");
    EXPECT_EQ(seen["theme changed, no track yet"], "yes");
    EXPECT_EQ(seen["new theme's track"], "yes");
    EXPECT_EQ(seen["old cover left the screen"], "yes");
    EXPECT_EQ(seen["content view"], "yes");
    EXPECT_EQ(seen["built with"], "Small");
    EXPECT_EQ(seen["artwork size"], "80 26.6667 160 160");
}

// Turning to "Default" hands the host its own view at once and takes the
// cover away a fifth of a second later; turning the backdrop off takes it
// away after the same delay.
TEST(ContentView, CoverAndBackdropGoAFifthOfASecondAfterTheNextTrack)
{
    struct Case {
        const char* name;
        Dictionary::Entries after;
        bool coverGoes;
        bool backdropGoes;
    };
    const Case cases[] = {
        { "Default theme", withTheme("Default", { { "MusicArtworkBG", Number::make(true) }, { "MusicColourFromArtwork", Number::make(true) } }), true, false },
        { "backdrop off", withTheme("Frame", { { "MusicColourFromArtwork", Number::make(true) } }), false, true },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying(withTheme("Frame", { { "MusicArtworkBG", Number::make(true) }, { "MusicColourFromArtwork", Number::make(true) } }), [&c](Observations& seen) {
            driver::play(track(96, 60));
            driver::runFor(driver::settleTime);
            Ref<View> cover = container();
            changePreferences(c.after);
            driver::play(track(97, 120));
            seen["host's view at once"] = yesNo(driver::contentView() && driver::contentView() != Id(cover));
            driver::runFor(0.15);
            seen["cover at 0.15 s"] = yesNo(bool(container()));
            seen["backdrop at 0.15 s"] = yesNo(backdropView() && backdropView()->superview());
            Ref<ImageView> backdrop = backdropView();
            driver::runFor(0.1);
            seen["cover at 0.25 s"] = yesNo(bool(container()));
            seen["backdrop at 0.25 s"] = yesNo(backdropView() && backdropView()->superview());
            // What goes, goes from the screen too.
            seen["old cover on the screen"] = yesNo(cover && cover->superview());
            seen["old backdrop on the screen"] = yesNo(backdrop && backdrop->superview());
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["host's view at once"], yesNo(c.coverGoes));
        EXPECT_EQ(seen["cover at 0.15 s"], "yes");
        EXPECT_EQ(seen["backdrop at 0.15 s"], "yes");
        EXPECT_EQ(seen["cover at 0.25 s"], yesNo(!c.coverGoes));
        EXPECT_EQ(seen["backdrop at 0.25 s"], yesNo(!c.backdropGoes));
        EXPECT_EQ(seen["old cover on the screen"], yesNo(!c.coverGoes));
        EXPECT_EQ(seen["old backdrop on the screen"], yesNo(!c.backdropGoes));
    }
}

// A content view made while the controller has no item yet: the screen is
// not recoloured (there is nothing to colour it for), yet the next track
// with both switches off restores the host's colours again.
TEST(ContentView, WithoutAnItemACreationLeavesTheColoursAndClearsTheResetFlag)
{
    auto seen = inMusicApp(withTheme("Frame", { { "MusicColourFromArtwork", Number::make(true) } }), [](Observations& seen) {
        Id controller = driver::nowPlayingController();
        send<Id>(controller, "view");
        seen["item"] = ivarNamed(controller, "_item") ? "some" : "none";
        libraryGlobal<bool>("musicColoursReset") = true;
        Id made = send<Id>(controller, "_createContentViewForItem:contentViewController:", Id(), Id());
        seen["content view is the cover"] = yesNo(made && made == Id(container()));
        seen["primary"] = colourText(colour("musicPCol"));
        seen["reset flag"] = yesNo(libraryGlobal<bool>("musicColoursReset"));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["item"], "none");
    EXPECT_EQ(seen["content view is the cover"], "yes");
    EXPECT_EQ(seen["primary"], "nil");
    EXPECT_EQ(seen["reset flag"], "no");
}

// One tap on the cover shows the rating once the second tap has not come;
// two taps turn to the track list and leave the rating alone. Every track
// leaves its host view's pair of taps on the cover: still one touch, one
// action.
TEST(ContentView, OneTapShowsTheRatingAndTwoTurnToTheTrackList)
{
    struct Case {
        const char* theme;
        long taps;
        const char* ratingAtOnce;
        const char* rating;
        const char* trackList;
    };
    const Case cases[] = {
        { "Frame", 1, "hidden", "shown", "no" },
        { "Frame", 2, "hidden", "hidden", "yes" },
        { "Default", 1, "hidden", "shown", "no" },
        { "Default", 2, "hidden", "hidden", "yes" },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying(withTheme(c.theme), [&c](Observations& seen) {
            for (uint64_t id : { 98, 99, 100 }) {
                driver::play(track(id, 60));
                driver::runFor(driver::settleTime);
            }
            Id controller = driver::nowPlayingController();
            auto rating = cast<View>(ivarNamed(controller, "_ratingControl"));
            auto content = cast<View>(driver::contentView());
            if (!rating || !content)
                return;
            TouchSimulator::tapView(*content, c.taps);
            seen["rating at once"] = rating->isHidden() ? "hidden" : "shown";
            driver::runFor(0.5);
            seen["rating"] = rating->isHidden() ? "hidden" : "shown";
            seen["track list"] = yesNo(bool(ivarNamed(controller, "_flipside")));
        });
        SCOPED_TRACE(std::string(c.theme) + " " + std::to_string(c.taps));
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["rating at once"], c.ratingAtOnce);
        EXPECT_EQ(seen["rating"], c.rating);
        EXPECT_EQ(seen["track list"], c.trackList);
    }
}

}
