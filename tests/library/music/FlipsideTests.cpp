// The track list behind the artwork and the station's actions through the
// real host with the library loaded: the status bar turns black while they
// are up and a colour update leaves it so, the list's bar loses its shade,
// and the screen's colour comes back when they go.
#include "MusicScreen.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;

namespace {

const Setting flipsideSettings[] = {
    { "colours from artwork", { { "MusicColourFromArtwork", Number::make(true) } }, true },
    { "backdrop", { { "MusicArtworkBG", Number::make(true) } }, true },
    { "neither switch", {}, false },
};

std::string statusBarColour()
{
    return colourText(Application::shared()->statusBar()->foregroundColor());
}

std::string primaryColour()
{
    return colourText(libraryGlobal<Ref<Color>>("musicPCol"));
}

std::string flipsideActive()
{
    return yesNo(libraryGlobal<bool>("flipsideActive"));
}

// The shade the list's bar draws under its segmented control.
std::string barShade()
{
    Id list = ivarNamed(driver::nowPlayingController(), "_flipside");
    Id bar = send<Id>(ivarNamed(list, "_segmentedControl"), "superview");
    auto shade = cast<View>(send<Id>(send<Id>(ivarNamed(bar, "__backgroundView"), "subviews"), "objectAtIndex:", 0L));
    return !shade ? "none" : shade->isHidden() ? "hidden" : "shown";
}

// The host's own status-bar colour before the list comes up, so that a
// status bar left alone can be told from one set to black.
void playAndPaintTheStatusBarBlue()
{
    driver::play(track(51, 80));
    driver::runFor(driver::settleTime);
    send(ivarNamed(Id(Application::shared()), "_statusBar"), "setForegroundColor:", Id(blue()));
}

// On a phone the track list and the info button's station actions both
// count as the flipside: the status bar is black while they are up, a
// colour update leaves it so, and the screen's colour comes back when they
// go. With both switches off the status bar is left as the host had it.
TEST(Flipside, OnAPhoneTheListAndTheStationsActionsHaveABlackStatusBarUntilTheyGo)
{
    struct Cover {
        const char* name;
        void (*bringUp)();
        void (*takeDown)();
    };
    const Cover covers[] = {
        { "track list", driver::openFlipside, driver::closeFlipside },
        { "station actions", driver::tapInfoButton, driver::finishStationActions },
    };
    for (const auto& cover : covers) {
        for (const auto& setting : flipsideSettings) {
            auto seen = onNowPlaying(setting.preferences, [&cover](Observations& seen) {
                playAndPaintTheStatusBarBlue();
                cover.bringUp();
                seen["active"] = flipsideActive();
                driver::runFor(0.2);
                seen["status bar"] = statusBarColour();
                send(driver::nowPlayingController(), "updateColours");
                driver::runFor(0.3);
                seen["status bar after a colour update"] = statusBarColour();
                cover.takeDown();
                seen["active after"] = flipsideActive();
                seen["status bar after"] = statusBarColour();
                seen["primary"] = primaryColour();
            });
            SCOPED_TRACE(std::string(cover.name) + ", " + setting.name);
            EXPECT_EQ(seen["error"], "");
            EXPECT_EQ(seen["active"], "yes");
            EXPECT_EQ(seen["active after"], "no");
            if (setting.restyled) {
                EXPECT_EQ(seen["status bar"], colourText(Color::black()));
                EXPECT_EQ(seen["status bar after a colour update"], colourText(Color::black()));
                EXPECT_NE(seen["primary"], "nil");
                EXPECT_EQ(seen["status bar after"], seen["primary"]);
            } else {
                EXPECT_EQ(seen["status bar"], colourText(blue()));
                EXPECT_EQ(seen["status bar after"], colourText(blue()));
            }
        }
    }
}

// Restyled, the list's bar loses its shade a tenth of a second after the
// list appears.
TEST(Flipside, OnAPhoneTheListsBarLosesItsShadeWhenRestyled)
{
    for (const auto& setting : flipsideSettings) {
        auto seen = onNowPlaying(setting.preferences, [](Observations& seen) {
            playAndPaintTheStatusBarBlue();
            driver::openFlipside();
            seen["shade at once"] = barShade();
            driver::runFor(0.2);
            seen["shade"] = barShade();
        });
        SCOPED_TRACE(setting.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["shade at once"], "shown");
        EXPECT_EQ(seen["shade"], setting.restyled ? "hidden" : "shown");
    }
}

// On a pad the list turns the status bar black at once, whatever the
// switches, and its bar keeps its shade.
TEST(Flipside, OnAPadTheStatusBarTurnsBlackAtOnce)
{
    for (const auto& setting : flipsideSettings) {
        ScreenOptions pad;
        pad.pad = true;
        auto seen = onNowPlaying(setting.preferences, [](Observations& seen) {
            playAndPaintTheStatusBarBlue();
            driver::openFlipside();
            seen["active"] = flipsideActive();
            seen["status bar"] = statusBarColour();
            driver::runFor(0.2);
            seen["shade"] = barShade();
        }, pad);
        SCOPED_TRACE(setting.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["active"], "yes");
        EXPECT_EQ(seen["status bar"], colourText(Color::black()));
        EXPECT_EQ(seen["shade"], "shown");
    }
}

TEST(Flipside, OnAPadTheInfoButtonLeavesTheStatusBarAlone)
{
    ScreenOptions pad;
    pad.pad = true;
    auto seen = onNowPlaying({ { "MusicColourFromArtwork", Number::make(true) } }, [](Observations& seen) {
        driver::play(track(52, 80));
        driver::runFor(driver::settleTime);
        driver::tapInfoButton();
        seen["active"] = flipsideActive();
        seen["status bar"] = statusBarColour();
        seen["primary"] = primaryColour();
        // Nor does the end of the actions: a list still up stays active.
        libraryGlobal<bool>("flipsideActive") = true;
        Application::shared()->statusBar()->setForegroundColor(Color::black());
        driver::finishStationActions();
        seen["active after the actions"] = flipsideActive();
        seen["status bar after the actions"] = statusBarColour();
    }, pad);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["active"], "no");
    EXPECT_EQ(seen["status bar"], seen["primary"]);
    EXPECT_EQ(seen["active after the actions"], "yes");
    EXPECT_EQ(seen["status bar after the actions"], colourText(Color::black()));
}

// A list built without its segmented control, or a bar without its
// backdrop, still gets its black status bar.
TEST(Flipside, AListWithoutTheBarsPartsStillGetsItsStatusBar)
{
    for (const char* missing : { "MusicFlipsideTracksViewController._segmentedControl", "MusicFlipsideBar.__backgroundView" }) {
        ScreenOptions options;
        options.boot.withoutIvars = { missing };
        auto seen = onNowPlaying({ { "MusicColourFromArtwork", Number::make(true) } }, [](Observations& seen) {
            driver::play(track(53, 80));
            driver::runFor(driver::settleTime);
            driver::openFlipside();
            driver::runFor(0.2);
            seen["status bar"] = statusBarColour();
        }, options);
        SCOPED_TRACE(missing);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["status bar"], colourText(Color::black()));
    }
}

}
