// The Settings app and the lock screen as two processes on one device root:
// what the user changes in one shows in the other, through the preferences
// file and its change notification only.
#include "Pixels.h"
#include "PreferencesFile.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"

#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using testing_support::runSimulator;
using testing_support::shellQuoted;
using testing_support::SimulatorProcess;
using testing_support::StandardError;

namespace {

class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto run = runSimulator("new-root " + shellQuoted(device().string()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    fs::path device() const { return m_folder.path() / "device"; }
    fs::path file(const std::string& name) const { return m_folder.path() / name; }
    std::string root() const { return "--root " + shellQuoted(device().string()) + " "; }
    std::string text(const std::string& name) const
    {
        std::ifstream in(file(name));
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }

    testing_support::TemporaryDeviceRoot m_folder;
};

// The number of pixels of two pictures of one size with a channel more than
// 3 apart.
size_t differingPixels(const platform::Image& a, const platform::Image& b)
{
    auto& first = *a.bitmap();
    auto& second = *b.bitmap();
    EXPECT_EQ(first.width(), second.width());
    EXPECT_EQ(first.height(), second.height());
    size_t differing = 0;
    for (uint32_t y = 0; y < std::min(first.height(), second.height()); ++y) {
        const uint8_t* one = first.row(y);
        const uint8_t* other = second.row(y);
        for (uint32_t x = 0; x < 4 * std::min(first.width(), second.width()); x += 4) {
            bool differs = false;
            for (uint32_t channel = 0; channel < 4; ++channel)
                differs |= std::abs(int(one[x + channel]) - int(other[x + channel])) > 3;
            differing += differs;
        }
    }
    return differing;
}

}

// The lock screen is up with music playing; the user unlocks, changes the
// theme and a colour option in the Settings app, and locks again: the lock
// screen, which has run all along, shows the new theme in the artwork's
// colours. Without a change the screen comes back as it was.
TEST_F(TwoProcesses, SettingsChangesShowOnTheRunningLockScreen)
{
    struct Case {
        const char* name;
        std::string settings; // empty: the Settings app is not used
        std::string theme;
        bool colourBackdrop;
        bool changed;
    } cases[] = {
        { "nothing changed", "", "Picture Disc", false, false },
        { "theme and artwork colours", "--tap SelectedTheme --tap Tilt --back --page lockOptions --toggle colourFromArtwork", "Tilt", true, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            SimulatorProcess lockScreen(root() + "lockscreen --out " + shellQuoted(file("before.png").string()) + " --after-settings " + shellQuoted(file("after.png").string())
                    + " --state " + shellQuoted(file("state.json").string()),
                SimulatorProcess::StandardInput::Piped);
            std::string report;
            ASSERT_TRUE(lockScreen.readLineStartingWith("unlocked: ", report)) << c.name << ": no ready line\n" << report;
            if (!c.settings.empty()) {
                auto settings = runSimulator(root() + "settings " + c.settings, StandardError::Captured);
                ASSERT_EQ(settings.exitCode, 0) << c.name << "\n" << settings.output;
                EXPECT_NE(settings.output.find("set SelectedTheme = Tilt\nposted " + changeNotification + "\n"), std::string::npos) << settings.output;
            }
            std::string rest;
            ASSERT_EQ(lockScreen.finish(rest), 0) << c.name << "\n" << rest;
            ASSERT_NE(rest.find("locked again after "), std::string::npos) << c.name << "\n" << rest;
            EXPECT_EQ(rest.find("locked again after 0 settings changes") == std::string::npos, c.changed) << c.name << ": the notifications arrived\n" << rest;

            auto state = text("state.json");
            EXPECT_NE(state.find("\"selectedThemeName\": \"" + c.theme + "\""), std::string::npos) << c.name << "\n" << state;
            EXPECT_NE(state.find(std::string("\"backgroundColourView\": ") + (c.colourBackdrop ? "true" : "false")), std::string::npos) << c.name << "\n" << state;
            auto before = testing_support::readImageFile(file("before.png"));
            auto after = testing_support::readImageFile(file("after.png"));
            ASSERT_TRUE(before && after) << c.name;
            size_t pixels = size_t(before->bitmap()->width()) * before->bitmap()->height();
            size_t differing = differingPixels(*before, *after);
            if (c.changed) {
                // A new cover and a dark backdrop: most of the screen.
                EXPECT_GT(differing, pixels / 2) << c.name;
            } else {
                // Laid out again by the lock, the labels' edges may shade a
                // few pixels differently; nothing else moves.
                EXPECT_LT(differing, pixels / 1000) << c.name;
            }
        }();
    }
}

// A library in another process reloads when the Settings app stores a value.
TEST_F(TwoProcesses, InspectWatchSeesTheSettingsApp)
{
    SimulatorProcess watcher(root() + "inspect --bundle com.apple.springboard --watch 60 --reloads 1");
    std::string report;
    ASSERT_TRUE(watcher.readLineStartingWith("watching: ", report)) << report;
    EXPECT_NE(report.find("selectedThemeName: Picture Disc\n"), std::string::npos) << report;
    auto settings = runSimulator(root() + "settings --tap MusicSelectedTheme --tap Tilt", StandardError::Captured);
    ASSERT_EQ(settings.exitCode, 0) << settings.output;
    std::string rest;
    EXPECT_EQ(watcher.finish(rest), 0);
    EXPECT_EQ(rest, "preferences: 2\nselectedThemeName: Picture Disc\nmusicSelectedThemeName: Tilt\n");
}

// No word from the user within the time given: the run fails with one line
// and writes no second picture.
TEST_F(TwoProcesses, ALockScreenLeftUnlockedFails)
{
    SimulatorProcess lockScreen(root() + "lockscreen --out " + shellQuoted(file("before.png").string()) + " --after-settings " + shellQuoted(file("after.png").string()) + " --wait 0.2",
        SimulatorProcess::StandardInput::Piped);
    std::string report;
    ASSERT_TRUE(lockScreen.readLineStartingWith("unlocked: ", report)) << report;
    std::string rest;
    // The input stays open until the run has ended by itself.
    while (auto line = lockScreen.readLine())
        rest += *line + "\n";
    EXPECT_EQ(lockScreen.finish(rest), 1) << rest;
    EXPECT_EQ(rest, "tessaline-sim: error: nothing on the standard input within 0.2 seconds: the screen stays unlocked\n");
    EXPECT_TRUE(fs::exists(file("before.png")));
    EXPECT_FALSE(fs::exists(file("after.png")));
}
