// lockscreen, and the lock-screen side of new-root and inspect, run as the
// built tessaline-sim on fresh device roots.
#include "PreferencesFile.h"
#include "NewRootTest.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"
#include "VerbOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::runSimulator;
using testing_support::shellQuoted;
using testing_support::StandardError;
using testing_support::fileText;
using testing_support::pngSize;

namespace {

using LockScreenVerb = testing_support::NewRootTest;

TEST_F(LockScreenVerb, RendersTheWholeScreenOfEachDeviceAndItsTree)
{
    struct Case {
        std::string device;
        std::pair<uint32_t, uint32_t> pixels;
        std::string points;
    };
    for (auto& device : { Case { "iphone", { 640, 1136 }, "320 × 568" }, Case { "iphone-480", { 640, 960 }, "320 × 480" }, Case { "ipad", { 1536, 2048 }, "768 × 1024" } }) {
        SCOPED_TRACE(device.device);
        std::string screen = file("screen.png").string();
        auto run = runSimulator(onRoot("--device " + device.device) + "lockscreen --out " + shellQuoted(screen) + " --tree " + shellQuoted(file("tree.json").string()));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (run.exitCode != 0)
            continue;
        EXPECT_EQ(run.lines().front(), "wrote " + screen + " (theme \"Picture Disc\", " + device.points + " points, 1 track, after everything settled)");
        EXPECT_EQ(pngSize(file("screen.png")), device.pixels);
        std::string tree = fileText(file("tree.json"));
        // The demo root selects a theme: the themed cover stands in for the
        // plug-in's own artwork view.
        for (const char* role : { "statusBar", "dateView", "mediaControlsView", "_pluginView", "activeTLLockScreenView", "_slider", "cameraGrabberView" })
            EXPECT_NE(tree.find(std::string("\"role\": \"") + role + "\""), std::string::npos) << role;
    }
}

TEST_F(LockScreenVerb, BadOptionsAreRefusedWithOneLine)
{
    std::ofstream(file("notes.txt")) << "not an image";
    testing_support::expectRefusals(onRoot() + "lockscreen", {
        { "--artwork " + shellQuoted(file("missing.png").string()), 1, "cannot read the artwork" },
        { "--artwork " + shellQuoted(file("missing.png").string() + ":seven"), 2, "--artwork wants FILE[:ID]" },
        { "--artwork " + shellQuoted(file("notes.txt").string()), 1, "is not a PNG or JPEG image" },
        { "--set ArtworkBG", 2, "--set wants KEY=VALUE" },
        { "--set colourFromArtwork=maybe", 2, "--set: colourFromArtwork takes true or false, not \"maybe\"" },
        { "--set SelectedTheme=Nope", 2, "--set: SelectedTheme: no theme \"Nope\" is installed for the iPhone" },
        { "--stock --convergence", 2, "cannot be combined" },
        { "--stock --set ArtworkBG=true", 2, "no effect with --stock" },
        { "--at -1", 2, "--at" },
        { "--out " + shellQuoted(file("no/such/folder/screen.png").string()), 1, "cannot write '" + file("no/such/folder/screen.png").string() + "': No such file or directory" },
    });
}

// --set stores as the Settings app does: a preferences file that cannot be
// read is not replaced by one holding only the keys set; the run says why.
TEST_F(LockScreenVerb, SetNeverReplacesPreferencesItCannotRead)
{
    const std::string unreadable = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>SelectedTheme</key><string>Tilt</string>"
                                   "<key>controlsOffset</key><integer>0x2a</integer></dict></plist>";
    std::ofstream(root() / preferencesPath, std::ios::trunc) << unreadable;
    for (const char* verb : { "lockscreen", "music" }) {
        SCOPED_TRACE(verb);
        auto run = runSimulator(onRoot() + verb + " --set ArtworkBG=true --out " + shellQuoted(file("screen.png").string()), StandardError::Captured);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("tessaline-sim: error: cannot apply --set: '/" + preferencesPath + "' is not a property list the preferences reader takes"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(file("screen.png")));
    }
    EXPECT_EQ(fileText(root() / preferencesPath), unreadable);
}

TEST_F(LockScreenVerb, FramesShowTheLastChangeAndTheRootStaysAsItWas)
{
    std::string preferencesBefore = fileText(root() / preferencesPath);
    std::string artwork = shellQuoted((root() / "var/mobile/Media/DemoArtwork/Bloom.png").string());
    auto run = runSimulator(onRoot() + "lockscreen --artwork " + artwork + ":5 --artwork none --set ArtworkBG=true --convergence"
        + " --out " + shellQuoted(file("screen.png").string()) + " --frames " + shellQuoted(file("frames").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t frames = 0;
    for (auto& entry : fs::directory_iterator(file("frames")))
        frames += entry.path().filename().string().starts_with("frame-") ? 1 : 0;
    EXPECT_EQ(frames, 13u) << "0.4 s at 30 frames a second, both ends";
    EXPECT_TRUE(fs::exists(file("frames/frame-000.png")));
    EXPECT_EQ(fileText(root() / preferencesPath), preferencesBefore) << "the run's preferences were the run's";
    EXPECT_FALSE(fs::exists(root() / "Library/MobileSubstrate/DynamicLibraries/Convergence.dylib"));
}

// Every file and folder of a root with its kind, mode and contents (their
// length and hash, so that a difference reads as a line).
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        auto status = entry.symlink_status();
        std::string described = std::to_string(int(status.type())) + " " + std::to_string(int(status.permissions())) + " ";
        if (fs::is_regular_file(status)) {
            std::string contents = fileText(entry.path());
            described += std::to_string(contents.size()) + " bytes, hash " + std::to_string(std::hash<std::string> {}(contents));
        } else if (fs::is_symlink(status)) {
            described += fs::read_symlink(entry.path()).string();
        }
        entries[fs::relative(entry.path(), root).string()] = described;
    }
    return entries;
}

// The screens run on a copy of the root, whose files outside /var are links
// to the root's own: whatever a run writes (preferences, the colour cache
// over the one the root has, add-ons over files the root has, the radio
// artwork, the system log) lands in the copy only.
TEST_F(LockScreenVerb, ARunLeavesEveryFileOfTheRootAsItWas)
{
    auto put = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root() / path).parent_path());
        std::ofstream(root() / path, std::ios::trunc) << text;
    };
    put("Library/Application Support/Tessaline/Cache/colours.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>5</key><dict><key>Primary</key><string>#102030</string></dict></dict></plist>");
    put("Library/MobileSubstrate/DynamicLibraries/PNMusica.plist", "an earlier filter\n");
    put("Library/MobileSubstrate/DynamicLibraries/Convergence.plist", "an earlier filter\n");
    put("var/mobile/Media/Radio/artwork", "an earlier radio artwork\n");
    put("var/log/syslog", "an earlier line\n");
    auto before = snapshot(root());
    std::string artwork = shellQuoted((root() / "var/mobile/Media/DemoArtwork/Bloom.png").string());
    std::string out = " --out " + shellQuoted(file("screen.png").string());
    for (auto& arguments : { "lockscreen --artwork " + artwork + ":5 --artwork " + artwork + ":6 --set ArtworkBG=true --set colourFromArtwork=true --convergence" + out,
             "music --artwork " + artwork + ":7 --radio " + artwork + " --set MusicArtworkBG=true --set MusicColourFromArtwork=true --pnmusica" + out }) {
        SCOPED_TRACE(arguments);
        auto run = runSimulator(onRoot() + arguments, StandardError::Captured);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        auto after = snapshot(root());
        EXPECT_EQ(after.size(), before.size());
        for (auto& [path, described] : before)
            EXPECT_EQ(after[path], described) << path;
    }
}

// Root reads every file whatever its mode; run as root, the simulator goes
// without the capabilities that let it, so that a folder at mode 000 is as
// unreadable to it as to the device's user.
const std::string withoutReadingPast = "setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-dac_override,-dac_read_search ";

testing_support::SimulatorRun runAsTheDevicesUser(const std::string& arguments, const std::string& environment = "")
{
    return testing_support::runSimulatorUnder(environment + (geteuid() == 0 ? withoutReadingPast : ""), arguments, StandardError::Captured);
}

// The screens run on a copy of the root: what the device's user cannot read
// there is met by the host as on the device, not a copy that fails. The demo
// preferences select a theme; unreadable (their folder or the file), they
// are no preferences, and the screens show no theme.
TEST_F(LockScreenVerb, UnreadablePreferencesAreNoPreferencesToTheScreens)
{
    if (geteuid() == 0 && std::system((withoutReadingPast + "true").c_str()) != 0)
        GTEST_SKIP() << "run as root, and setpriv cannot take the capability to read past permissions away";
    struct Case {
        const char* verb;
        const char* themedRole;
    } cases[] = { { "lockscreen", "activeTLLockScreenView" }, { "music", "musicTLContainerView" } };
    fs::path preferences = root() / preferencesPath;
    for (auto& unreadable : { preferences.parent_path(), preferences }) {
        fs::perms readableMode = fs::status(unreadable).permissions();
        // Readable again on every way out, so that the root can be removed.
        std::shared_ptr<void> restore(nullptr, [&](void*) { fs::permissions(unreadable, readableMode); });
        for (bool readable : { true, false }) {
            fs::permissions(unreadable, readable ? readableMode : fs::perms::none);
            for (auto& c : cases) {
                SCOPED_TRACE(std::string(c.verb) + ", " + unreadable.filename().string() + (readable ? " readable" : " unreadable"));
                fs::remove(file("tree.json"));
                auto run = runAsTheDevicesUser(onRoot() + c.verb + " --out " + shellQuoted(file("screen.png").string()) + " --tree " + shellQuoted(file("tree.json").string()));
                ASSERT_EQ(run.exitCode, 0) << run.output;
                bool themed = fileText(file("tree.json")).find(std::string("\"role\": \"") + c.themedRole + "\"") != std::string::npos;
                EXPECT_EQ(readable, themed);
            }
        }
    }

    // A folder that can be listed but not entered comes across empty and
    // closed as it was; the run's copy still goes when the run ends.
    fs::path closed = root() / "var/mobile/Library/Closed";
    fs::create_directories(closed / "inner");
    std::ofstream(closed / "notes.txt") << "notes\n";
    fs::permissions(closed, fs::perms::owner_read);
    std::shared_ptr<void> reopen(nullptr, [&](void*) { fs::permissions(closed, fs::perms::owner_all); });
    fs::create_directories(file("scratch"));
    auto run = runAsTheDevicesUser("--root " + shellQuoted(root().string()) + " lockscreen --out " + shellQuoted(file("screen.png").string()), "TMPDIR=" + shellQuoted(file("scratch").string()) + " ");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::is_empty(file("scratch")));
}

// An add-on installed for a run goes into the run's copy of the root through
// the file layer: a link the root holds where one of its files goes is not
// written through to a file outside the root.
TEST_F(LockScreenVerb, AnAddOnIsNeverWrittenThroughALinkOutOfTheRoot)
{
    std::ofstream(file("outside.dylib")) << "mine\n";
    fs::path link = root() / "Library/MobileSubstrate/DynamicLibraries/Convergence.dylib";
    fs::create_symlink(file("outside.dylib"), link);
    auto run = runSimulator(onRoot() + "lockscreen --convergence --out " + shellQuoted(file("screen.png").string()), StandardError::Captured);
    // The install replaces the link in the run's copy, as the device's
    // installer would, and never writes through it.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fileText(file("outside.dylib")) == "mine\n") << "the file outside the root was written";
    EXPECT_EQ(fs::read_symlink(link), file("outside.dylib"));
}

TEST_F(LockScreenVerb, TheReplacementDrawsItsOwnScreenOverTheLockScreen)
{
    auto run = runSimulator(onRoot() + "lockscreen --convergence --notification --out " + shellQuoted(file("screen.png").string()) + " --tree " + shellQuoted(file("tree.json").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string tree = fileText(file("tree.json"));
    size_t lock = tree.find("\"class\": \"SBLockScreenWindow\"");
    size_t replacement = tree.find("\"class\": \"CVLockWindow\"");
    EXPECT_LT(lock, replacement);
    EXPECT_NE(replacement, std::string::npos);
    EXPECT_NE(tree.find("\"role\": \"blurredBackground\""), std::string::npos);
    EXPECT_NE(tree.find("Are you still coming tonight?"), std::string::npos);

    auto stock = runSimulator(onRoot() + "lockscreen --stock --out " + shellQuoted(file("stock.png").string()));
    EXPECT_EQ(stock.exitCode, 0);
    EXPECT_NE(stock.output.find("without the tweak"), std::string::npos) << stock.output;
}

class LockScreenWithReplacement : public LockScreenVerb {
protected:
    LockScreenWithReplacement() { m_newRootOptions = "--addon convergence"; }
};

TEST_F(LockScreenWithReplacement, NewRootInstallsItOnlyWhenAskedAndTheLoaderOpensItFirst)
{
    EXPECT_TRUE(fs::exists(root() / "Library/MobileSubstrate/DynamicLibraries/Convergence.dylib"));
    EXPECT_TRUE(fs::exists(root() / "Library/MobileSubstrate/DynamicLibraries/Convergence.plist"));
    auto run = runSimulator(onRoot() + "inspect --bundle com.apple.springboard");
    EXPECT_NE(run.output.find("loaded: Convergence.dylib,Tessaline.dylib"), std::string::npos) << run.output;
    auto music = runSimulator(onRoot() + "inspect --bundle com.apple.Music");
    EXPECT_NE(music.output.find("loaded: Tessaline.dylib\n"), std::string::npos) << "its filter names the lock screen only: " << music.output;
    auto unknown = runSimulator("new-root " + shellQuoted(file("other").string()) + " --addon nothing", StandardError::Captured);
    EXPECT_EQ(unknown.exitCode, 2) << unknown.output;
}

}
