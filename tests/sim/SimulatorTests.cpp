// new-root, post and inspect, run as the built tessaline-sim.
#include "PreferencesFile.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using testing_support::runSimulator;
using testing_support::shellQuoted;
using testing_support::StandardError;

namespace {

// A new device root in a fresh temporary folder, made by the verb under test.
class SimulatorRoot : public ::testing::Test {
protected:
    // Names the temporary folder itself, which exists without new-root having run, so a usage case
    // gets past the root check to its own complaint. The options land between --root and the verb,
    // and the trailing space lets callers append the verb directly.
    std::string root(const std::string& options = "") const { return "--root " + shellQuoted(m_folder.path().string()) + " " + options + " "; }
    fs::path made() const { return m_folder.path() / "device"; }
    std::string madeRoot(const std::string& globalOptions = "") const { return "--root " + shellQuoted(made().string()) + " " + globalOptions + " "; }
    // Options go on either side of the verb: global ones before new-root, the verb's own after the
    // path. The ASSERT needs a void method and leaves just this one, so when new-root fails the
    // calling test still runs on and fails in its later checks.
    void makeRoot(const std::string& globalOptions = "", const std::string& verbOptions = "") const
    {
        auto run = runSimulator(globalOptions + " new-root " + shellQuoted(made().string()) + " " + verbOptions);
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }

    testing_support::TemporaryDeviceRoot m_folder;
};

// Returns the text after "name: " on the first line that starts so; "deviceName: iPad" gives
// "iPad". The colon in the prefix keeps "preferences" from matching the preferencesFile line, and
// "(absent)" tells a line that was not printed from one with an empty value.
std::string valueOf(const std::vector<std::string>& lines, const std::string& name)
{
    for (auto& line : lines) {
        if (line.starts_with(name + ": "))
            return line.substr(name.size() + 2);
    }
    return "(absent)";
}

}

TEST_F(SimulatorRoot, NewRootLaysOutThePackageAndTheDemoContentUnlessBare)
{
    makeRoot("", "--bare");
    EXPECT_TRUE(fs::exists(made() / "Library/MobileSubstrate/DynamicLibraries/Tessaline.dylib"));
    EXPECT_TRUE(fs::exists(made() / "Library/MobileSubstrate/DynamicLibraries/Tessaline.plist"));
    EXPECT_TRUE(fs::exists(made() / "System/Library/CoreServices/SystemVersion.plist"));
    // The demo themes come with the package, the preferences with the demo.
    EXPECT_TRUE(fs::exists(made() / "Library/Application Support/Tessaline/Themes/Tilt"));
    // The bare root has no preferences file; the second half of the test shows that new-root
    // writes it when --bare is left off.
    EXPECT_FALSE(fs::exists(made() / preferencesPath));
    // The root made above is now a filled folder, so the same command must fail. Standard error is
    // captured so that the message can be searched for in the output.
    auto again = runSimulator("new-root " + shellQuoted(made().string()), StandardError::Captured);
    EXPECT_EQ(again.exitCode, 1) << "a folder that is not empty is refused";
    EXPECT_NE(again.output.find("not an empty folder"), std::string::npos) << again.output;

    // new-root refuses a folder with anything in it, so the bare root has to go before the second
    // makeRoot can succeed.
    fs::remove_all(made());
    makeRoot();
    EXPECT_TRUE(fs::exists(made() / "Library/Application Support/Tessaline/Themes/Tilt/iPhone/Metrics.plist"));
    EXPECT_TRUE(fs::exists(made() / preferencesPath));
}

TEST_F(SimulatorRoot, InspectReportsWhatTheLibraryFoundInOrder)
{
    // The device and system are given to new-root alone. The inspect run below passes neither, yet
    // must report iPad and a system below 7.1, so the root has to carry them.
    makeRoot("--device ipad --system 7.0.6");
    auto run = runSimulator(madeRoot() + "inspect --bundle com.apple.springboard");
    ASSERT_EQ(run.exitCode, 0);
    auto lines = run.lines();
    const char* order[] = { "bundle", "loaded", "deviceName", "isAtLeast71", "preferences", "preferencesFile", "selectedThemeName", "musicSelectedThemeName", "hooks" };
    // Guards the indexing below: with fewer lines than names, lines[i] would read past the end.
    ASSERT_GE(lines.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_TRUE(lines[i].starts_with(std::string(order[i]) + ": ")) << lines[i];
    EXPECT_EQ(valueOf(lines, "loaded"), "Tessaline.dylib");
    EXPECT_EQ(valueOf(lines, "deviceName"), "iPad");
    EXPECT_EQ(valueOf(lines, "isAtLeast71"), "false");
    EXPECT_EQ(valueOf(lines, "preferences"), "2") << "the demo preferences";
    EXPECT_EQ(valueOf(lines, "preferencesFile"), "/" + preferencesPath);
    // The lines after the nine named ones are the hooks, one to a line, and the printed count must
    // agree with them: 14 lines in all would need "hooks: 5".
    EXPECT_EQ(valueOf(lines, "hooks"), std::to_string(lines.size() - std::size(order)));

    // The global options hold for this run only.
    lines = runSimulator(madeRoot("--device iphone --system 7.1") + "inspect --bundle com.apple.Music").lines();
    EXPECT_EQ(valueOf(lines, "deviceName"), "iPhone");
    EXPECT_EQ(valueOf(lines, "isAtLeast71"), "true");

    // A bundle that is neither SpringBoard nor Music does not get the library: loaded reads "none"
    // and the hook count is printed as 0, not left out.
    lines = runSimulator(madeRoot() + "inspect --bundle com.example.other").lines();
    EXPECT_EQ(valueOf(lines, "loaded"), "none");
    EXPECT_EQ(valueOf(lines, "hooks"), "0");
}

TEST_F(SimulatorRoot, InspectWatchPrintsThePreferencesAfterEachReload)
{
    makeRoot();
    // The time limit only bounds a run that goes wrong; the run ends after
    // its second reload.
    testing_support::SimulatorProcess watcher(madeRoot() + "inspect --bundle com.apple.springboard --watch 30 --reloads 2");
    std::string report;
    // Waiting for the ready line comes before the first post, since a notification sent before the
    // watcher listens could be missed. The lines read on the way are gathered in report.
    auto ready = watcher.readLineStartingWith("watching: ", report);
    ASSERT_TRUE(ready) << "no ready line:\n" << report;
    EXPECT_EQ(*ready, "watching: " + changeNotification);
    EXPECT_NE(report.find("\nhooks: "), std::string::npos) << "the report comes first:\n" << report;

    // One round of the watch: the dictionary body to write, then the lines the watcher must print
    // for it, in order. The number of rounds must match --reloads 2, or the watcher ends too early
    // or waits for its time limit.
    struct Reload {
        const char* preferences;
        std::vector<std::string> printed;
    } reloads[] = {
        { "<key>SelectedTheme</key><string>Tilt</string>", { "preferences: 1", "selectedThemeName: Tilt", "musicSelectedThemeName: nil" } },
        { "<key>SelectedTheme</key><string>Instant Photo</string><key>MusicSelectedTheme</key><string>Tilt</string>",
            { "preferences: 2", "selectedThemeName: Instant Photo", "musicSelectedThemeName: Tilt" } },
    };
    for (auto& reload : reloads) {
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the notification makes the watcher read it. It replaces the old contents:
        // the first round has no MusicSelectedTheme, hence "nil" and a count of 1.
        std::ofstream(made() / preferencesPath) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << reload.preferences << "</dict></plist>";
        ASSERT_EQ(runSimulator(madeRoot() + "post " + changeNotification).exitCode, 0);
        for (auto& expected : reload.printed)
            EXPECT_EQ(watcher.readLine().value_or("(the output ended)"), expected);
    }
    // Collects what is left after the expected lines were read; it must be empty, so a third
    // reload or a closing message would fail the test.
    std::string rest;
    EXPECT_EQ(watcher.finish(rest), 0);
    EXPECT_EQ(rest, "") << "nothing after the last reload";
}

TEST_F(SimulatorRoot, VersionAndEachVerbsHelpWithTheGlobalOptions)
{
    auto version = runSimulator("--version", StandardError::Captured);
    EXPECT_EQ(version.exitCode, 0);
    // TESSALINE_VERSION is a string literal joined to its neighbours at compile time, so the test
    // and the program must be built with the same version. The comparison is exact, newline
    // included.
    EXPECT_EQ(version.output, "tessaline-sim " TESSALINE_VERSION "\n");
    for (const char* verb : { "cover", "lockscreen", "music", "settings", "new-root" }) {
        auto help = runSimulator(std::string(verb) + " --help", StandardError::Captured);
        EXPECT_EQ(help.exitCode, 0) << verb;
        EXPECT_NE(help.output.find("Global options, written before the verb"), std::string::npos) << verb << ":\n" << help.output;
        EXPECT_NE(help.output.find("--system VERSION"), std::string::npos) << verb;
    }
}

TEST_F(SimulatorRoot, UsageErrorsExitTwoWithOneLine)
{
    // One wrong command line and a part of the message it must cause. The rows use root() so that
    // the folder exists and the argument under test is what fails, except the row about a root
    // that does not exist.
    struct Case {
        std::string arguments;
        std::string mentions;
    };
    // The place of an option matters: --device, --scale and --system are passed through root(),
    // ahead of the verb, and the last row writes --device after it to get the message about the
    // order.
    const Case cases[] = {
        { "frobnicate", "unknown verb 'frobnicate'" },
        { "--root /nonexistent/root inspect --bundle x", "does not exist" },
        { root("--device ipod") + "inspect --bundle x", "--device" },
        { root("--scale 3") + "inspect --bundle x", "--scale" },
        { root() + "inspect", "--bundle" },
        { root() + "inspect --bundle x --reloads 2", "--reloads requires --watch" },
        { root() + "post ''", "notification name" },
        { root() + "lockscreen --wait 5", "--wait requires --after-settings" },
        { root() + "lockscreen --after-settings after.png --set ArtworkBG=true", "the settings come from the Settings app" },
        { root() + "lockscreen --after-settings after.png --convergence", "--convergence cannot be combined with --after-settings" },
        { root("--system abc") + "inspect --bundle x", "--system: must be a version such as 7.1.2, not 'abc'" },
        { root() + "cover --at nan", "--at: wants a number of seconds from 0 to 3600, not 'nan'" },
        { root() + "lockscreen --at -1", "--at: wants a number of seconds from 0 to 3600, not '-1'" },
        { root() + "effect tint:red art.png --out out.png", "tint: wants a colour #rrggbb, not 'red'" },
        { root() + "effect scale:0x0 art.png --out out.png", "scale: wants a size WxH in points, each side above 0 and at most 1000000, not '0x0'" },
        { root() + "cover --device ipad", "--device is a global option: write it before the verb" },
    };
    for (auto& testCase : cases) {
        auto run = runSimulator(testCase.arguments, StandardError::Captured);
        // Exit code 2 stands for a command line that is wrong in itself; a sound command that
        // cannot be carried out, such as new-root on a filled folder, exits with 1.
        EXPECT_EQ(run.exitCode, 2) << testCase.arguments;
        EXPECT_EQ(run.lines().size(), 1u) << run.output;
        EXPECT_NE(run.output.find(testCase.mentions), std::string::npos) << run.output;
    }
}
