// lockscreen --state and the library's names in --tree, as the built
// tessaline-sim writes them on a fresh demo device root.
#include "NewRootTest.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using testing_support::runSimulator;
using testing_support::shellQuoted;
using testing_support::StandardError;

namespace {

// Relative on purpose: with a leading slash, `root() / demoArtwork` would drop the root and name a
// path on the host.
const std::string demoArtwork = "var/mobile/Media/DemoArtwork/";

// Each test runs the simulator through `state()`, which leaves screen.png, tree.json and
// state.json under fixed names, then searches the JSON as plain text. A second run in the same
// test would overwrite the first one's files, so read them with `text()` before running again.
class LockScreenState : public testing_support::NewRootTest {
protected:
    // Quoted for the shell. A caller may still append `:7` after the closing quote, as the shell
    // joins the two into one argument.
    std::string artwork(const std::string& name) const { return shellQuoted((root() / demoArtwork / name).string()); }

    // Runs lockscreen with the arguments and answers the state file's text.
    std::string state(const std::string& arguments)
    {
        auto run = runSimulator("--root " + shellQuoted(root().string()) + " lockscreen --out " + shellQuoted(file("screen.png").string()) + " --tree "
            + shellQuoted(file("tree.json").string()) + " --state " + shellQuoted(file("state.json").string()) + " " + arguments);
        // An ASSERT can't be used in a function that returns a value, so a failed run is recorded
        // here and the caller's checks still go on.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return text("state.json");
    }
    std::string text(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

};

// Fields are matched as exact text, spacing and line breaks included, so a change in how the JSON
// is laid out fails here even if its values stay the same.
void expectFields(const std::string& json, std::initializer_list<std::string> fields, const std::string& what)
{
    for (auto& field : fields)
        EXPECT_NE(json.find(field), std::string::npos) << what << ": no " << field << " in\n" << json;
}

}

TEST_F(LockScreenState, HoldsTheGlobalsAfterTheTracks)
{
    // Two tracks in turn: the state has to carry identifier 8, the later one, and not 7.
    std::string json = state("--artwork " + artwork("Aurora.png") + ":7 --artwork " + artwork("Bloom.png") + ":8 --set ArtworkBG=true --set colourFromArtwork=true");
    expectFields(json,
        { "\"currentArtwork\": {\n    \"size\": [640, 640],\n    \"scale\": 1,\n    \"trackIdentifier\": \"8\"\n  }", "\"lockScreenActive\": true",
            "\"isConvergence\": false", "\"convergenceConfigured\": false", "\"artworkChangedForSameTrack\": false", "\"selectedThemeName\": \"Picture Disc\"",
            "\"activeTLLockScreenView\": true", "\"backgroundArtworkView\": true", "\"backgroundArtworkDarkenView\": true", "\"backgroundColourView\": false" },
        "two tracks");
    // Colours as four numbers; the date view's first centre recorded.
    for (const char* colour : { "\"pCol\": [", "\"sCol\": [", "\"bCol\": [" }) {
        SCOPED_TRACE(colour);
        // The lambda confines the ASSERT's return to one colour, so the others are still checked.
        [&] {
            size_t at = json.find(colour);
            ASSERT_NE(at, std::string::npos) << colour;
            std::string values = json.substr(at + std::string(colour).size(), json.find(']', at) - at - std::string(colour).size());
            // Three commas between the brackets mean four numbers, as in `0.2, 0.4, 0.6, 1`.
            EXPECT_EQ(std::count(values.begin(), values.end(), ','), 3) << colour << values;
        }();
    }
    // The comma in the pattern limits it to exactly zero; a value such as 0.5 doesn't match.
    EXPECT_EQ(json.find("\"lsClockOrigY\": 0,"), std::string::npos);

    std::string tree = text("tree.json");
    for (const char* role : { "activeLockScreenView", "activeTLLockScreenView", "backgroundArtworkView", "backgroundArtworkDarkenView", "lsScrubThumbView" })
        EXPECT_NE(tree.find(std::string("\"role\": \"") + role + "\""), std::string::npos) << role;
}

TEST_F(LockScreenState, ATrackWithoutArtworkShowsThePlaceholderWithoutAnIdentifier)
{
    // The track is given identifier 9, yet null is expected, while the size is still that of a 640
    // x 640 picture.
    std::string json = state("--artwork none:9 --set colourFromArtwork=true");
    expectFields(json, { "\"size\": [640, 640]", "\"trackIdentifier\": null", "\"backgroundColourView\": true", "\"backgroundArtworkView\": false" }, "no artwork");
    EXPECT_NE(text("tree.json").find("\"role\": \"backgroundColourView\""), std::string::npos);
}

TEST_F(LockScreenState, UnderTheReplacementItsFlagsAreSet)
{
    std::string json = state("--convergence");
    expectFields(json, { "\"isConvergence\": true", "\"convergenceConfigured\": true", "\"activeTLLockScreenView\": true", "\"backgroundArtworkView\": false" },
        "the replacement");
}

TEST_F(LockScreenState, TheStockScreenHasNoStateToReport)
{
    // Run directly because `state()` expects exit code 0, and this run has to be refused with 2.
    auto run = runSimulator("--root " + shellQuoted(root().string()) + " lockscreen --stock --out " + shellQuoted(file("screen.png").string()) + " --state "
            + shellQuoted(file("state.json").string()),
        StandardError::Captured);
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.lines().size(), 1u) << run.output;
    EXPECT_NE(run.output.find("--state"), std::string::npos);
    EXPECT_FALSE(fs::exists(file("state.json")));
}
