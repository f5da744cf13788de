// The now-playing screen of a pad in both orientations, reached directly or
// by turning the pad: the titles, the transport, the sliders with their
// times and the buttons each have a place of their own on the screen, clear
// of the cover, and a turn lands on the same places as a start in the
// orientation it turns to.
#include "MusicScreen.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;

namespace {

// A theme whose cover reaches as far out of the artwork's square as the
// demo themes' do, in every direction, lifted by their offset.
void installLargeTheme()
{
    const std::string folder = "/Library/Application Support/Tessaline/Themes/Large/iPad";
    EXPECT_TRUE(FileManager::createDirectory(folder));
    auto number = [](int64_t value) { return Number::make(value); };
    Dictionary::Entries metrics = {
        { "ArtworkOriginX", number(-206) }, { "ArtworkOriginY", number(-260) }, { "ArtworkSizeX", number(412) }, { "ArtworkSizeY", number(412) },
        { "BackOriginX", number(-308) }, { "BackOriginY", number(-320) }, { "BackSizeX", number(612) }, { "BackSizeY", number(624) },
        { "MusicOffset", number(-9) },
    };
    EXPECT_TRUE(PropertyList::writeFile(folder + "/Metrics.plist", Dictionary::make(std::move(metrics))));
}

struct Part {
    const char* name;
    Ref<View> view;
};

std::vector<Part> screenParts()
{
    Id controller = driver::nowPlayingController();
    Id controls = ivarNamed(controller, "_playbackControlsView");
    Id progress = ivarNamed(controls, "_progressControl");
    Id transport = ivarNamed(controls, "_transportControls");
    std::vector<Part> parts = {
        { "titles", cast<View>(ivarNamed(controller, "_titlesView")) },
        { "previous", cast<View>(ivarNamed(transport, "_previousButton")) },
        { "play", cast<View>(ivarNamed(transport, "_playButton")) },
        { "next", cast<View>(ivarNamed(transport, "_nextButton")) },
        { "progress", cast<View>(progress) },
        { "elapsed time", cast<View>(ivarNamed(progress, "_currentTimeLabel")) },
        { "remaining time", cast<View>(ivarNamed(progress, "_currentTimeInverseLabel")) },
        { "volume", cast<View>(ivarNamed(controls, "_volumeSlider")) },
    };
    for (auto* name : { "_repeatButton", "_createButton", "_shuffleButton", "_infoButton" })
        parts.push_back({ name + 1, cast<View>(ivarNamed(controls, name)) });
    return parts;
}

// What the cover takes of the screen: under a theme the cover container
// inside the library's outer view, under the Default theme the host's own
// content view.
Rect coverFrame()
{
    auto content = cast<View>(driver::contentView());
    if (!content)
        return {};
    auto& subviews = content->subviews();
    auto cover = subviews.empty() ? content : subviews.front();
    return cover->convertRectToView(cover->bounds(), nullptr);
}

bool overlap(const Rect& a, const Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

std::string frameTuple(const Rect& frame)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g, %g)", frame.x(), frame.y(), frame.width(), frame.height());
    return text;
}

// The parts that overlap one another or the cover, and those that leave
// the screen below its bar, with every part's frame on the screen.
void lookAtTheLayout(Observations& seen)
{
    Size screen = driver::screenSize();
    Rect below { 0, 64, screen.width, screen.height - 64 };
    std::vector<std::pair<std::string, Rect>> frames;
    // Each is written, empty when all is well, so that a scenario that never
    // got here cannot pass for a clean layout.
    for (const char* finding : { "missing", "outside", "overlaps" })
        seen[finding] = "";
    for (auto& part : screenParts()) {
        if (!part.view) {
            seen["missing"] += std::string(part.name) + " ";
            continue;
        }
        frames.push_back({ part.name, part.view->convertRectToView(part.view->bounds(), nullptr) });
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        auto& [name, frame] = frames[i];
        seen["frames"] += name + " " + frameTuple(frame) + "; ";
        if (frame.minX() < below.minX() || frame.minY() < below.minY() || frame.maxX() > below.maxX() || frame.maxY() > below.maxY() || frame.isEmpty())
            seen["outside"] += name + " " + frameTuple(frame) + "; ";
        if (overlap(frame, coverFrame()))
            seen["overlaps"] += name + " with the cover; ";
        for (size_t j = i + 1; j < frames.size(); ++j) {
            if (overlap(frame, frames[j].second))
                seen["overlaps"] += name + " with " + frames[j].first + "; ";
        }
    }
    seen["progress width"] = std::to_string(int(frames.empty() ? 0 : cast<View>(ivarNamed(ivarNamed(driver::nowPlayingController(), "_playbackControlsView"), "_progressControl"))->bounds().width()));
}

struct Case {
    const char* name;
    long start;
    long end;
};

const Case cases[] = {
    { "landscape", 3, 3 },
    { "portrait", 1, 1 },
    { "landscape after portrait", 1, 3 },
    { "portrait after landscape", 4, 1 },
};

TEST(PadLayout, EachPartHasItsOwnPlaceClearOfTheCoverInBothOrientations)
{
    struct Theme {
        const char* name;
        Dictionary::Entries preferences;
    };
    const Theme themes[] = {
        { "a large cover with backdrop and artwork colours",
            { { "MusicSelectedTheme", String::make("Large") }, { "MusicArtworkBG", Number::make(true) }, { "MusicColourFromArtwork", Number::make(true) } } },
        { "the host's own artwork", { { "MusicSelectedTheme", String::make("Default") } } },
    };
    for (const auto& theme : themes) {
        std::map<bool, std::string> framesByLandscape;
        for (const auto& orientation : cases) {
            ScreenOptions pad;
            pad.pad = true;
            auto seen = inMusicApp(theme.preferences, [&](Observations& seen) {
                installLargeTheme();
                if (orientation.start != 1)
                    driver::rotate(orientation.start);
                driver::showNowPlaying();
                driver::play(track(61, 90));
                driver::runFor(driver::settleTime);
                if (orientation.end != orientation.start)
                    driver::rotate(orientation.end);
                driver::runFor(driver::settleTime);
                lookAtTheLayout(seen);
            }, pad);
            SCOPED_TRACE(std::string(theme.name) + ", " + orientation.name);
            EXPECT_EQ(seen["error"], "");
            EXPECT_EQ(seen["missing"], "");
            EXPECT_EQ(seen["overlaps"], "");
            EXPECT_EQ(seen["outside"], "");
            // The width the library gives the sliders' backdrops when the pad
            // turns.
            bool landscape = orientation.end == 3 || orientation.end == 4;
            EXPECT_EQ(seen["progress width"], landscape ? "316" : "486");
            auto [known, added] = framesByLandscape.insert({ landscape, seen["frames"] });
            if (!added) {
                EXPECT_EQ(seen["frames"], known->second) << "a turn lands where a start in that orientation does";
            }
        }
    }
}

// The track list and the station's actions cover the whole screen of a pad
// turned to landscape, not the upright screen's part of it.
TEST(PadLayout, TheTrackListAndTheStationsActionsCoverTheTurnedScreen)
{
    struct Sheet {
        const char* name;
        void (*open)();
    };
    const Sheet sheets[] = {
        { "track list", driver::openFlipside },
        { "station's actions", driver::tapInfoButton },
    };
    for (const auto& sheet : sheets) {
        ScreenOptions pad;
        pad.pad = true;
        auto seen = inMusicApp({}, [&](Observations& seen) {
            driver::rotate(3);
            driver::showNowPlaying();
            driver::play(track(62, 90));
            auto window = cast<View>(send<Id>(driver::nowPlayingController(), "view"))->window();
            size_t before = window ? window->subviews().size() : 0;
            sheet.open();
            seen["screen"] = window ? frameTuple(window->bounds()) : "none";
            seen["sheet"] = window && window->subviews().size() > before ? frameTuple(window->subviews().back()->frame()) : "none";
        }, pad);
        SCOPED_TRACE(sheet.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["screen"], "(0, 0, 1024, 768)");
        EXPECT_EQ(seen["sheet"], seen["screen"]);
    }
}

}
