// The Settings app with TessalinePrefs loaded from its preference-loader
// entry, as the Settings app loads it, driven through tessaline-sim settings.
#include "ChildProcess.h"
#include "Json.h"
#include "PreferencesFile.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testing_support::Json;
using testing_support::runSimulator;
using testing_support::shellQuoted;
using testing_support::SimulatorRun;
using testing_support::StandardError;

namespace {

// Kept without a leading slash, as preferencesPath is, because the tests join these paths to the
// device root with operator/. A right-hand path that begins with a slash would replace the root,
// and a test would then write to or delete from the host's own folders.
const std::string themesPath = "Library/Application Support/Tessaline/Themes";
const std::string bundlePath = "Library/PreferenceBundles/TessalinePrefs.bundle";

using Rows = std::vector<std::string>;
using Lines = std::vector<std::string>;

// The option pages' rows by position in its description file.
const Rows lockRows = { "Colours", "colourFromArtwork", "ArtworkBG", "HideControls", "LSBackgroundMode", "NoBlur", "colGroup", "LSPrimaryCol", "LSSecondaryCol" };
// These are the row identifiers that rows() reads from the state dump and --toggle takes, not the
// stored keys. On this page the two differ: the row "ArtworkBG" stores under MusicArtworkBG, as
// the expected output lines below show.
const Rows musicRows = { "Colours", "colourFromArtwork", "ArtworkBG", "BackgroundMode", "Tint", "MusicTintColour" };
// Builds an expected list from positions in a page's full list, in the order given, so a case
// states the order of its rows as well. lock({ 0, 1, 2, 3, 7, 8 }) gives the first four rows, then
// LSPrimaryCol and LSSecondaryCol. A new row put in the middle of lockRows or musicRows shifts the
// meaning of the positions after it.
Rows pick(const Rows& all, std::initializer_list<size_t> positions)
{
    Rows rows;
    // at() throws for a position past the end, so a mistyped case stops with an error instead of
    // comparing against whatever lies in memory there.
    for (size_t position : positions)
        rows.push_back(all.at(position));
    return rows;
}
Rows lock(std::initializer_list<size_t> positions) { return pick(lockRows, positions); }
Rows music(std::initializer_list<size_t> positions) { return pick(musicRows, positions); }

std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

// A device root holding the package only, in a fresh temporary folder.
class SettingsRun : public ::testing::Test {
protected:
    // If the root cannot be made, the fatal failure in makeRoot marks the set-up as failed and
    // googletest skips the test's body.
    void SetUp() override { makeRoot(""); }

    // Replaces the whole device root, so a test can call it again for another device family or to
    // undo what a case damaged. The options go before the verb, as in "--device ipad new-root". An
    // ASSERT that fails in here returns from this function only, not from the test that called it.
    void makeRoot(const std::string& globalOptions)
    {
        // Goes first so that preferences, edited row files or links left by an earlier case cannot
        // reach the new root. remove_all does not mind a folder that is not there, as on the first
        // call.
        fs::remove_all(device());
        auto run = runSimulator(globalOptions + " new-root --bare " + shellQuoted(device().string()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    fs::path device() const { return m_folder.path() / "device"; }
    // The dumps lie beside the device folder and not in it, so makeRoot leaves them alone, and a
    // dump stays on disk until a later run writes it again. Read one only after the run it should
    // describe.
    fs::path state() const { return m_folder.path() / "state.json"; }
    fs::path tree() const { return m_folder.path() / "tree.json"; }

    // Takes a path relative to the device root, makes the folders above it, since a file stream
    // makes none, and replaces a file already there. The temporary stream closes at the end of its
    // statement, so the contents are on disk before a simulator run looks for them.
    void write(const std::string& devicePath, const std::string& contents) const
    {
        fs::create_directories((device() / devicePath).parent_path());
        std::ofstream(device() / devicePath) << contents;
    }
    // A file that cannot be opened gives an empty string and no exception, so a test that looks
    // for a piece of text fails with a readable mismatch. It must not be used on a FIFO, where
    // opening for reading waits until a writer comes.
    std::string read(const std::string& devicePath) const
    {
        std::ifstream in(device() / devicePath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs the verb once on the device root and leaves the state dump for stateJson() and rows().
    // Values pass from one run to the next through the files of the root, so a second --toggle of
    // the same switch turns it back. Standard error is captured too, which lets a refused store be
    // checked as one list: the alert line, then the error line.
    SimulatorRun settings(const std::string& arguments, const std::string& globalOptions = "") const
    {
        return runSimulator("--root " + shellQuoted(device().string()) + " " + globalOptions + " settings " + arguments + " --state " + shellQuoted(state().string()), StandardError::Captured);
    }
    Json stateJson() const { return Json::parseFile(state()); }
    // The identifiers of the open page's rows as the last settings() run left them, in page order.
    // A group without an identifier appears as an empty string, which is why the theme choosers
    // are expected to begin with "".
    Rows rows() const
    {
        Rows rows;
        // Held in a variable because the loop walks an array inside it. A temporary used directly
        // in the loop's range would be destroyed before the first row was read.
        Json state = stateJson();
        for (auto& row : state["specifiers"].array())
            rows.push_back(row.string());
        return rows;
    }

    // Holds the device root in its "device" folder and, next to it, what must lie outside that
    // root: the dumps, the saved images and the targets of links that lead out.
    testing_support::TemporaryDeviceRoot m_folder;
};

// The tint colour of every navigation bar in the tree dump.
void barTints(const Json& view, std::vector<std::string>& tints)
{
    // A bar without a tint is recorded as "nil" and not passed over, so the caller's comparison
    // with a one-element list fails for an untinted bar, for a second bar and for no bar alike.
    if (view["class"].string() == "UINavigationBar")
        tints.push_back(view["tintColor"].isNull() ? "nil" : view["tintColor"].string());
    for (auto& subview : view["subviews"].array())
        barTints(subview, tints);
}

}

// The switches of each option page exclude each other; the rows move in and
// out in the order the page's setters give at once (still so at 0.25
// seconds), and the rebuild 0.3 seconds later settles the final rows (so at
// 0.35 seconds).
TEST_F(SettingsRun, DependentRowsFollowTheSwitchesInOrder)
{
    struct Case {
        const char* name;
        // The body of the preferences dictionary before the flip; empty means no value is stored,
        // so both switches read as off.
        std::string preferences;
        std::string actions;
        // The two lists differ only where a page first leaves rows that the rebuild then takes
        // out. With both switches off the lock page shows positions 0 to 3 and 5 to 8. Turning the
        // colours on takes out 5 and 6 at once, so 7 and 8 are still there at 0.25 seconds and
        // gone at 0.35.
        Rows atOnce, settled;
        // A switch that turns its partner off makes two stores, each with its own notification.
        // The flipped switch is printed as true or false, while the partner is printed as 0.
        Lines output;
    } cases[] = {
        { "colours on, both were off", "", "--page lockOptions --toggle colourFromArtwork",
            lock({ 0, 1, 2, 3, 7, 8 }), lock({ 0, 1, 2, 3 }),
            { "set colourFromArtwork = true", posted, "set ArtworkBG = 0", posted } },
        { "colours off again", "<key>colourFromArtwork</key><true/>", "--page lockOptions --toggle colourFromArtwork",
            lock({ 0, 1, 2, 3, 5, 6, 7, 8 }), lock({ 0, 1, 2, 3, 5, 6, 7, 8 }),
            { "set colourFromArtwork = false", posted } },
        { "artwork on, both were off", "", "--page lockOptions --toggle ArtworkBG",
            lock({ 0, 1, 2, 3, 4, 6, 7, 8 }), lock({ 0, 1, 2, 3, 4, 6, 7, 8 }),
            { "set ArtworkBG = true", posted, "set colourFromArtwork = 0", posted } },
        { "artwork on while colours were on", "<key>colourFromArtwork</key><true/>", "--page lockOptions --toggle ArtworkBG",
            lock({ 0, 1, 2, 3, 4, 6, 7, 8 }), lock({ 0, 1, 2, 3, 4, 6, 7, 8 }),
            { "set ArtworkBG = true", posted, "set colourFromArtwork = 0", posted } },
        { "artwork off again", "<key>ArtworkBG</key><true/>", "--page lockOptions --toggle ArtworkBG",
            lock({ 0, 1, 2, 3, 5, 6, 7, 8 }), lock({ 0, 1, 2, 3, 5, 6, 7, 8 }),
            { "set ArtworkBG = false", posted } },
        { "colours on while artwork was on", "<key>ArtworkBG</key><true/>", "--page lockOptions --toggle colourFromArtwork",
            lock({ 0, 1, 2, 3, 7, 8 }), lock({ 0, 1, 2, 3 }),
            { "set colourFromArtwork = true", posted, "set ArtworkBG = 0", posted } },
        { "both on by hand, no flip", "<key>ArtworkBG</key><true/><key>colourFromArtwork</key><true/>", "--page lockOptions",
            lock({ 0, 1, 2, 3, 4 }), lock({ 0, 1, 2, 3, 4 }), {} },
        { "both on by hand, artwork flipped off", "<key>ArtworkBG</key><true/><key>colourFromArtwork</key><true/>", "--page lockOptions --toggle ArtworkBG",
            lock({ 0, 1, 2, 3 }), lock({ 0, 1, 2, 3 }), { "set ArtworkBG = false", posted } },
        // Artwork as background still on: "NoBlur" stays out.
        { "both on by hand, colours flipped off", "<key>ArtworkBG</key><true/><key>colourFromArtwork</key><true/>", "--page lockOptions --toggle colourFromArtwork",
            lock({ 0, 1, 2, 3, 4, 6, 7, 8 }), lock({ 0, 1, 2, 3, 4, 6, 7, 8 }), { "set colourFromArtwork = false", posted } },
        { "music artwork on", "", "--page musicOptions --toggle ArtworkBG",
            music({ 0, 1, 2, 3, 4, 5 }), music({ 0, 1, 2, 3, 4, 5 }),
            { "set MusicArtworkBG = true", posted, "set MusicColourFromArtwork = 0", posted } },
        { "music artwork off again", "<key>MusicArtworkBG</key><true/>", "--page musicOptions --toggle ArtworkBG",
            music({ 0, 1, 2, 4, 5 }), music({ 0, 1, 2, 4, 5 }),
            { "set MusicArtworkBG = false", posted } },
        { "music colours on while artwork was on", "<key>MusicArtworkBG</key><true/>", "--page musicOptions --toggle colourFromArtwork",
            music({ 0, 1, 2, 4, 5 }), music({ 0, 1, 2, 4, 5 }),
            { "set MusicColourFromArtwork = true", posted, "set MusicArtworkBG = 0", posted } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT returns from the function it stands in. Inside this lambda it ends the current
        // case only, and the loop goes on with the next one; the other tests that wrap their cases
        // this way rely on the same thing.
        [&] {
            for (bool settled : { false, true }) {
                // Written again before each of the two runs, because the first run stores the
                // flipped switch. Without this the second run would flip it back: "colours on"
                // would print "set colourFromArtwork = false" and show the wrong rows.
                write(preferencesPath, plist(c.preferences));
                auto run = settings(c.actions + (settled ? " --at 0.35" : " --at 0.25"));
                ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
                EXPECT_EQ(run.lines(), c.output) << c.name;
                EXPECT_EQ(rows(), settled ? c.settled : c.atOnce) << c.name << (settled ? ", settled" : ", at once");
            }
        }();
    }
}

// Goes through an ordinary file, an empty one, a row of unreadable ones and finally a folder, all
// on one device root. Each step replaces what the last one left at the preferences path, so the
// steps need no new root, but their order matters where a file must be removed before a folder can
// take its place.
TEST_F(SettingsRun, StoringKeepsTheOtherKeysAndSurvivesBadPreferenceFiles)
{
    // "Unknown" is a key the test made up, with an array as its value. Finding it again after the
    // store shows that the whole dictionary is carried over, nested values included, and not just
    // the keys of the open page.
    write(preferencesPath, plist("<key>SelectedTheme</key><string>Tilt</string><key>Unknown</key><array><integer>3</integer></array>"));
    auto run = settings("--page lockOptions --toggle NoBlur");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.lines(), (Lines { "set NoBlur = true", posted }));
    auto kept = read(preferencesPath);
    // Each piece is looked for by itself, so the test does not depend on the order in which the
    // keys are written back.
    for (auto* piece : { "<key>SelectedTheme</key>", "<string>Tilt</string>", "<key>Unknown</key>", "<integer>3</integer>", "<key>NoBlur</key>" })
        EXPECT_NE(kept.find(piece), std::string::npos) << piece << " in\n" << kept;

    // A file that holds nothing is written anew.
    write(preferencesPath, "");
    auto empty = settings("--page lockOptions --toggle ArtworkBG");
    ASSERT_EQ(empty.exitCode, 0) << empty.output;
    // The same rows as for turning artwork on with nothing stored: position 4 comes in and
    // position 5 goes out.
    EXPECT_EQ(rows(), lock({ 0, 1, 2, 3, 4, 6, 7, 8 })) << "read as no values";
    EXPECT_NE(read(preferencesPath).find("<key>ArtworkBG</key>"), std::string::npos) << "written anew";

    // A file the store cannot read is never replaced: the user is told why,
    // and the run fails.
    const std::string theme = "<key>SelectedTheme</key><string>Tilt</string>";
    // Wraps a parser's complaint in the sentence the store prints for a file that does not parse.
    // A wrong top-level type and a file that is too long are worded differently, so those two
    // cases spell out their reason themselves.
    auto unparsable = [](const std::string& why) { return "is not a property list the preferences reader takes (" + why + ")"; };
    struct Case {
        const char* name;
        // The later cases are well formed as XML and fail on one limit each. 5 << 20 is 5242880
        // characters, over the 4194304 bytes allowed. 18446744073709551616 is 2 to the power of
        // 64, one more than the largest unsigned 64-bit number. They also hold a good
        // SelectedTheme, which would be lost if the file were replaced.
        std::string contents;
        std::string reason;
    } cases[] = {
        { "garbage", "\x01\x02 not a property list <<", unparsable("line 1: text outside any value") },
        { "wrong type", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>", "holds no dictionary of settings" },
        { "a valid file of 5 MiB", plist(theme + "<key>Notes</key><string>" + std::string(5 << 20, 'x') + "</string>"), "is longer than the 4194304 bytes the preferences reader takes" },
        { "a hexadecimal integer", plist(theme + "<key>Count</key><integer>0x2a</integer>"), unparsable("line 4: an <integer> that holds no 64-bit integer") },
        { "an integer past 64 bits", plist(theme + "<key>Count</key><integer>18446744073709551616</integer>"), unparsable("line 4: an <integer> that holds no 64-bit integer") },
        { "a date in year 0", plist(theme + "<key>When</key><date>0000-01-01T00:00:00Z</date>"), unparsable("line 4: a <date> that holds no date of years 1 to 9999") },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(preferencesPath, c.contents);
        auto page = settings("--page lockOptions --toggle ArtworkBG");
        EXPECT_EQ(page.exitCode, 1) << page.output;
        // The slash is put back in front because messages name the file by its path on the device.
        // The same sentence is expected in three places: the alert line, the error line and the
        // alert in the state dump.
        std::string reason = "'/" + preferencesPath + "' " + c.reason + "; it is left as it was and nothing is stored";
        EXPECT_EQ(page.lines(), (Lines { "alert Setting Not Saved: " + reason, "tessaline-sim: error: " + reason }));
        Json state = stateJson();
        // A missing alert is turned into the text "no alert", so the failure reads as a plain
        // difference between two strings.
        EXPECT_EQ(state["alert"].isNull() ? "no alert" : state["alert"].string(), "Setting Not Saved: " + reason) << "the alert stays on screen";
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts when they differ,
        // and one case holds more than 5 MiB.
        EXPECT_TRUE(read(preferencesPath) == c.contents) << "the file is left byte for byte as it was";
    }

    // Nor is a folder where the file belongs: nothing is stored or posted.
    fs::remove(device() / preferencesPath);
    // The inner folder keeps the outer one from being empty, so it could not be removed by a plain
    // remove. Its presence at the end shows that nothing was cleared away to make room for a file.
    fs::create_directories(device() / preferencesPath / "inside");
    auto folder = settings("--page lockOptions --toggle ArtworkBG");
    EXPECT_EQ(folder.exitCode, 1) << folder.output;
    std::string reason = "'/" + preferencesPath + "' is not a regular file; it is left as it was and nothing is stored";
    EXPECT_EQ(folder.lines(), (Lines { "alert Setting Not Saved: " + reason, "tessaline-sim: error: " + reason }));
    EXPECT_TRUE(fs::is_directory(device() / preferencesPath / "inside"));
}

// A file where the notification folder belongs (new-root refuses a package
// that would put one there, but another installer may) leaves every observer
// deaf: the store is made, but the post that says so reached nobody, and the
// run says why instead of "posted".
TEST_F(SettingsRun, APostThatCouldReachNobodyIsReportedWithItsReason)
{
    fs::remove_all(device() / "var/run/notifyd");
    std::ofstream(device() / "var/run/notifyd") << "not a folder\n";
    // A file stream that fails to open says nothing. This check makes sure the obstacle is really
    // there before the expectations below are read as results of it.
    ASSERT_TRUE(fs::is_regular_file(device() / "var/run/notifyd"));

    const std::string reason = "/var/run/notifyd is not a folder, so no observer can listen there";
    auto run = settings("--page lockOptions --toggle HideControls");
    // The "set" line still comes first, since the value was stored before the post was tried; only
    // the line that would say "posted" is different. The file is then searched for the key to
    // confirm the store.
    EXPECT_EQ(run.lines(), (Lines { "set HideControls = true", "could not post " + changeNotification + ": " + reason }));
    EXPECT_NE(read(preferencesPath).find("<key>HideControls</key>"), std::string::npos);

    // The same failure through the verb that does nothing but post: here it ends the run with exit
    // code 1, and the error is the entire output.
    auto post = runSimulator("--root " + shellQuoted(device().string()) + " post " + changeNotification, StandardError::Captured);
    EXPECT_EQ(post.exitCode, 1);
    EXPECT_EQ(post.output, "tessaline-sim: error: could not post " + changeNotification + ": " + reason + "\n");

    // The folder in its place again: the same runs post, and say so.
    fs::remove(device() / "var/run/notifyd");
    fs::create_directory(device() / "var/run/notifyd");
    // The switch goes to false this time because the run above did store true, although its
    // notification reached nobody.
    EXPECT_EQ(settings("--page lockOptions --toggle HideControls").lines(), (Lines { "set HideControls = false", posted }));
    auto delivered = runSimulator("--root " + shellQuoted(device().string()) + " post " + changeNotification, StandardError::Captured);
    EXPECT_EQ(delivered.exitCode, 0) << delivered.output;
    // A post that succeeds prints nothing, so the "posted" lines elsewhere in these tests come
    // from the settings verb.
    EXPECT_EQ(delivered.output, "");
}

// What stands in place of the pane's binary and is no library of the root (a
// FIFO, which a load by path waits on for ever, or a link out of the root) is
// as good as missing: the run ends, and refuses as for no pane at all.
TEST_F(SettingsRun, ABinaryThatIsNoLibraryOfTheRootIsAsGoodAsMissing)
{
    const fs::path binary = device() / bundlePath / "TessalinePrefs";
    const fs::path outside = m_folder.path() / "outside" / "TessalinePrefs";
    fs::create_directories(outside.parent_path());
    // The file outside the root is a copy of the real library under the same name. If the link to
    // it were followed, the load could succeed and the pane would open, which the comparison with
    // the refusal would show.
    fs::copy_file(binary, outside);
    fs::remove(binary);
    // Each run in a child with a time limit, so that one that hangs fails;
    // the child leaves the run's output in a file.
    const fs::path output = m_folder.path() / "output.txt";
    // Opens the Settings app without any action, which is enough to make it look for the pane. It
    // returns how the child ended together with the text it left; memory the child changes is not
    // seen here, so the text has to come back through the file.
    auto run = [&] {
        auto outcome = testing_support::runInChildProcess([&] {
            auto settled = settings("");
            std::ofstream(output) << settled.output;
            return settled.exitCode;
        }, std::chrono::seconds(30));
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return std::pair(outcome, text.str());
    };
    // The run with no binary at all sets the standard: its text is kept as "refusal", and the two
    // cases below must give exactly the same. ASSERT is used because those comparisons mean
    // nothing if this run went wrong.
    auto [missing, refusal] = run();
    ASSERT_TRUE(missing.finished);
    ASSERT_EQ(missing.exitCode, 1);
    ASSERT_EQ(refusal, "tessaline-sim: error: the device root has no TessalinePrefs.bundle listed for the Settings app\n");

    // Thirty-two steps up are more than the folders above the link. At the top of the file system
    // ".." stays where it is, so the surplus does no harm, and the outside path without its
    // leading slash then leads down again. A link at /a/b/c thus reaches /x/y through
    // "../../../../x/y".
    std::string climbing;
    for (int i = 0; i < 32; ++i)
        climbing += "../";
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        { "a FIFO", [&] { ASSERT_EQ(mkfifo(binary.c_str(), 0644), 0); } },
        { "a link out of the root", [&] { fs::create_symlink(climbing + outside.relative_path().string(), binary); } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // mkfifo and create_symlink both fail when the name is taken, so what the last case put
        // there has to go first.
        fs::remove(binary);
        // Removed so that a run that hangs or dies early gives an empty text, and not the text of
        // the run before it, which would match the refusal.
        fs::remove(output);
        c.arrange();
        auto [outcome, text] = run();
        EXPECT_TRUE(outcome.finished) << "the Settings app hung";
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(text, refusal);
    }
}

// Where the file cannot go, the user is told why and the run fails; a
// missing folder is only made.
TEST_F(SettingsRun, StoringWhereTheFileCannotGoIsReported)
{
    // The folder that holds the preferences file. The cases remove it, remove folders above it or
    // put a file in its place, always before the run starts.
    const fs::path folder = device() / fs::path(preferencesPath).parent_path();
    const std::string notAFolder = "'/var/mobile/Library/Preferences' is not a folder, so no settings can be stored";
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // A folder that can be made is no failure: exit code 0 and the usual two lines. Only the
        // file standing in the way gives 1, with the same sentence in the alert and in the error.
        int exitCode;
        Lines output;
        std::function<bool()> after;
    } cases[] = {
        { "the folder missing, made", [&] { fs::remove_all(folder); }, 0, { "set HideControls = true", posted },
            [&] { return read(preferencesPath).find("<key>HideControls</key>\n\t<true/>") != std::string::npos; } },
        { "the folders above it missing too, made", [&] { fs::remove_all(device() / "var/mobile/Library"); }, 0, { "set HideControls = true", posted },
            [&] { return read(preferencesPath).find("<key>HideControls</key>\n\t<true/>") != std::string::npos; } },
        { "a file in place of the folder", [&] {
              // The folder has to go before the stream is opened, since a file cannot be opened
              // for writing under the name of a folder.
              fs::remove_all(folder);
              std::ofstream(folder) << "not a folder";
          },
            1, { "alert Setting Not Saved: " + notAFolder, "tessaline-sim: error: " + notAFolder },
            [&] { return fs::is_regular_file(folder) && read("var/mobile/Library/Preferences") == "not a folder"; } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins from a whole root, because the one before it removed folders or left a
        // file where a folder belongs.
        makeRoot("");
        c.prepare();
        auto run = settings("--page lockOptions --toggle HideControls");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(run.lines(), c.output);
        EXPECT_TRUE(c.after());
    }
}

// A folder the user may not write to (the permission bits do not stop root).
TEST_F(SettingsRun, StoringIntoAReadOnlyFolderIsReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a folder of mode 0555; the case is seen only as another user";
    const fs::path folder = device() / fs::path(preferencesPath).parent_path();
    // Makes the folder if the bare root has none, since setting permissions on a path that does
    // not exist throws.
    fs::create_directories(folder);
    // Mode 0555 lets the user list and enter the folder but not make a file in it, so the store
    // fails at writing and not at finding its place.
    fs::permissions(folder, fs::perms(0555));
    auto run = settings("--page lockOptions --toggle HideControls");
    // Given back straight after the run and before any check, so that the temporary folder can be
    // cleared whatever the run left inside.
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    std::string reason = "cannot write '/" + preferencesPath + "': Permission denied";
    EXPECT_EQ(run.lines(), (Lines { "alert Setting Not Saved: " + reason, "tessaline-sim: error: " + reason }));
    EXPECT_FALSE(fs::exists(device() / preferencesPath));
}

// A slider's value is shown as a person writes it, and stored as it is.
TEST_F(SettingsRun, SlidOffsetsAreShownAsWritten)
{
    // "shown" is the line printed for the user, "stored" the element in the file. A slid value is
    // stored as a real even when it is whole, so 50 is shown without decimals and written as
    // <real>50</real>; typed values, in the next test, are written as integers.
    struct Case {
        std::string slide;
        std::string shown;
        std::string stored;
    } cases[] = {
        { "manualOffsetY=50", "set manualOffsetY = 50", "<key>manualOffsetY</key>\n\t<real>50</real>" },
        { "controlsOffset=-200", "set controlsOffset = -200", "<key>controlsOffset</key>\n\t<real>-200</real>" },
        { "manualOffsetX=7.5", "set manualOffsetX = 7.5", "<key>manualOffsetX</key>\n\t<real>7.5</real>" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.slide);
        auto run = settings("--page offsets --slide " + c.slide);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.lines(), (Lines { c.shown, posted }));
        // The file is kept from case to case, so each case slides another row. A match can
        // therefore not come from an earlier store.
        EXPECT_NE(read(preferencesPath).find(c.stored), std::string::npos) << read(preferencesPath);
    }
}

TEST_F(SettingsRun, TypedOffsetsAreStoredAsTyped)
{
    struct Case {
        std::string typed;
        // What counts is the whole number at the start of the text, after any white space; the
        // rest is ignored, and text without one gives 0. So "12-" is 12, and "--3" is 0 because a
        // second minus is no digit. 99999999999 less 23 times 4294967296 leaves 1215752191;
        // 2147483648 sets the top bit of 32 and so becomes -2147483648.
        std::string stored;
    } cases[] = {
        { "-12", "-12" }, { "12-", "12" }, { "", "0" }, { "-", "0" }, { "007", "7" }, { "500", "500" }, { "--3", "0" },
        // Characters the number pad has no key for are pasted, as a user can.
        { "12abc", "12" }, { "abc", "0" }, { " 8", "8" },
        // Beyond 32 bits only the low 32 bits are kept.
        { "99999999999", "1215752191" }, { "2147483648", "-2147483648" },
    };
    // Both families must store the same numbers, although their number pads differ: the pad's has
    // no minus key, as TreeNamesTheSettingsViews shows.
    for (auto* device : { "iphone", "ipad" }) {
        SCOPED_TRACE(device);
        [&] {
            makeRoot(std::string("--device ") + device);
            for (auto& c : cases) {
                // Quoted because the typed text may hold a space, as in " 8", which the shell
                // would otherwise split into two arguments.
                auto run = settings("--page offsets --type " + shellQuoted("manualOffsetX=" + c.typed));
                ASSERT_EQ(run.exitCode, 0) << device << " " << c.typed << "\n" << run.output;
                // The cases on one device share a preferences file, and some neighbours give the
                // same number: "" and "-" both store 0. For those it is this line, and not the
                // search in the file, that tells the second store from the first.
                EXPECT_EQ(run.lines(), (Lines { "set manualOffsetX = " + c.stored, posted })) << device << " " << c.typed;
                EXPECT_NE(read(preferencesPath).find("<key>manualOffsetX</key>\n\t<integer>" + c.stored + "</integer>"), std::string::npos) << read(preferencesPath);
            }
        }();
    }
}

TEST_F(SettingsRun, SupportActionsOpenWhatTheDeviceOffers)
{
    const std::string accounts = "var/mobile/Library/Accounts/Accounts.plist";
    const std::string twitterApp = "Applications/Twitter.app/Info.plist";
    struct Case {
        const char* name;
        // File contents; an empty string means the file is absent. The app is represented by its
        // Info.plist alone, and the URL scheme declared there decides whether the profile row
        // opens the app or the browser.
        std::string accountsFile, app;
        std::string actions;
        Lines output;
        std::string alert;
    } cases[] = {
        { "no social account", "", "", "--share", { "alert Error: Unable to tweet at this time." }, "Error: Unable to tweet at this time." },
        { "social account", plist("<key>Twitter</key><true/>"), "", "--share",
            { "post I'm using Tessaline (by @wexmoor) to make my music app and lockscreen look awesome!" }, "" },
        { "no mail account", "", "", "--tap support", { "alert Error: You seem to be unable to send emails." }, "Error: You seem to be unable to send emails." },
        { "mail account switched off", plist("<key>Mail</key><false/>"), "", "--tap support", { "alert Error: You seem to be unable to send emails." }, "Error: You seem to be unable to send emails." },
        { "mail account", plist("<key>Mail</key><true/>"), "", "--tap support", { "mail support@wexmoor.example Tessaline 1.3.4 - iPhone6,1 : 7.1.2" }, "" },
        { "profile in the browser", "", "", "--tap profile", { "open https://twitter.example/wexmoor" }, "" },
        { "profile in the app", "", plist("<key>CFBundleURLTypes</key><array><dict><key>CFBundleURLSchemes</key><array><string>twitter</string></array></dict></array>"), "--tap profile",
            { "open twitter:///user?screen_name=wexmoor" }, "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            // Both files are removed before every case so that an account or app from an earlier
            // one cannot change the answer. Neither call fails when there is nothing to remove.
            fs::remove(device() / accounts);
            fs::remove_all(device() / "Applications/Twitter.app");
            if (!c.accountsFile.empty())
                write(accounts, c.accountsFile);
            if (!c.app.empty())
                write(twitterApp, c.app);
            auto run = settings(c.actions);
            ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
            EXPECT_EQ(run.lines(), c.output) << c.name;
            Json state = stateJson();
            // No alert counts as an empty string here, so each case also checks that no unexpected
            // alert is on the screen.
            EXPECT_EQ(state["alert"].isNull() ? "" : state["alert"].string(), c.alert) << c.name;
        }();
    }
    // Only the root page has the share button.
    auto elsewhere = settings("--page lockOptions --share");
    // Exit code 2 marks an action the open page does not offer; toggling a row that is not there
    // gives it as well. A store that is refused ends with 1.
    EXPECT_EQ(elsewhere.exitCode, 2) << elsewhere.output;
    EXPECT_NE(elsewhere.output.find("--share: the open page has no share button"), std::string::npos) << elsewhere.output;
}

namespace {

// Searches depth first, a view before its subviews, and returns the first match or null. The
// pointer leads into the dump that was passed in, so the caller must keep that Json in a variable
// for as long as it uses the result.
const Json* viewWithRole(const Json& view, const std::string& role)
{
    if (!view["role"].isNull() && view["role"].string() == role)
        return &view;
    for (auto& subview : view["subviews"].array()) {
        if (auto* found = viewWithRole(subview, role))
            return found;
    }
    return nullptr;
}

}

// The pane tints the bar while its pages show and gives the Settings app
// its own tint back when its root page goes, however deep the user went.
TEST_F(SettingsRun, TintIsKeptAndGivenBack)
{
    struct Case {
        std::string actions;
        std::string page;
        std::string tint;
        std::string viewTint; // the page's own view, null when it inherits
    } cases[] = {
        { "", "TessalinePrefsListController", "#34aadcff", "#34aadcff" },
        { "--page lockOptions", "LockOtherSettingsController", "#34aadcff", "#34aadcff" },
        { "--tap SelectedTheme", "QVTLPSListItemsController", "#34aadcff", "#34aadcff" },
        { "--page lockOptions --tap LSPrimaryCol", "QVTLColourPickerController", "#34aadcff", "#34aadcff" },
        { "--back", "PrefsListController", "#007affff", "null" },
        { "--page lockOptions --back --back", "PrefsListController", "#007affff", "null" },
        { "--page offsets --back", "TessalinePrefsListController", "#34aadcff", "#34aadcff" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.actions);
        [&] {
            auto run = settings(c.actions + " --tree " + shellQuoted(tree().string()));
            ASSERT_EQ(run.exitCode, 0) << c.actions << "\n" << run.output;
            auto state = stateJson();
            EXPECT_EQ(state["page"].string(), c.page) << c.actions;
            // The Settings app's own tint stays as it was even while the pane's is on the bar. It
            // is the colour the bar has after leaving the pane: 0.478 of 255 is 122, or 7a, hence
            // #007affff.
            EXPECT_EQ(state["defaultBarTint"].string(), "UIDeviceRGBColorSpace 0 0.478 1 1") << c.actions;
            std::vector<std::string> tints;
            Json screen = Json::parseFile(tree());
            for (auto& window : screen["windows"].array())
                barTints(window, tints);
            // Comparing the whole list also checks that the screen holds exactly one navigation
            // bar, so no bar of a closed page is left behind.
            EXPECT_EQ(tints, std::vector<std::string> { c.tint }) << c.actions;
            const Json* table = nullptr;
            // Keeps the table from the first window that has one; later windows cannot replace it.
            for (auto& window : screen["windows"].array())
                table = table ? table : viewWithRole(window, "table");
            ASSERT_TRUE(table);
            EXPECT_EQ((*table)["tintColor"].isNull() ? "null" : (*table)["tintColor"].string(), c.viewTint);
        }();
    }
}

// Each family lists the theme folders that hold its own folder, in the
// listing's order (the platform lists a folder in byte order), by their
// names unchanged.
TEST_F(SettingsRun, ThemeChoicesPerDeviceFamily)
{
    struct Case {
        const char* device;
        // The lists follow from the entries made below. A theme counts when it holds an entry of
        // the family's exact name, so "Phone file" is listed although its iPhone is a plain file.
        // "Linked" is listed because it leads to a folder, "Linked file" is not. ".AppleDouble" is
        // left out, while ".appledouble" is kept. In byte order capitals come before small
        // letters, which puts "odd" last.
        Rows listed;
    } cases[] = {
        // The package's demo themes (Instant Photo, Picture Disc, Tilt) have
        // both families' folders.
        { "iphone", { ".appledouble", "Both", "Elsewhere", "Instant Photo", "Linked", "Phone file", "Phone only", "Picture Disc", "Tilt", "odd 'name' $(x); ü" } },
        { "ipad", { "Both", "Elsewhere", "Instant Photo", "Linked", "Pad only", "Picture Disc", "Tilt" } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        makeRoot(std::string("--device ") + c.device);
        for (auto* folder : { "Both/iPhone", "Both/iPad", "Phone only/iPhone", "Pad only/iPad", ".AppleDouble/iPhone", ".AppleDouble/iPad", ".appledouble/iPhone", "odd 'name' $(x); ü/iPhone", "Elsewhere/iPhone", "Elsewhere/iPad" })
            fs::create_directories(device() / themesPath / folder);
        write(themesPath + "/Phone file/iPhone", "a file where the folder goes");
        write(themesPath + "/plain file", "not a theme");
        // The target is relative and is resolved from the folder the link lies in, so "Linked"
        // leads to the theme next to it and stays inside the device root.
        fs::create_directory_symlink("Elsewhere", device() / themesPath / "Linked");
        fs::create_symlink("plain file", device() / themesPath / "Linked file");
        for (auto* row : { "SelectedTheme", "MusicSelectedTheme" }) {
            SCOPED_TRACE(row);
            auto run = settings(std::string("--tap ") + row);
            EXPECT_EQ(run.exitCode, 0) << run.output;
            Rows expected = c.listed;
            expected.insert(expected.begin(), ""); // the choice page's group
            EXPECT_EQ(rows(), expected);
        }
    }

    // No themes root: both choosers are empty, and the pane still opens.
    fs::remove_all(device() / themesPath);
    auto run = settings("--tap SelectedTheme");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The group row is still there; only the choices under it are gone.
    EXPECT_EQ(rows(), Rows { "" });
}

TEST_F(SettingsRun, DamagedRowFilesGiveAnEmptyPage)
{
    // The garbage file is cut off in the middle of its array and so does not parse. Both kinds of
    // damage must give the right page class with no rows, and not a failed run.
    for (auto* damage : { "garbage", "missing" }) {
        SCOPED_TRACE(damage);
        [&] {
            // Made a std::string because comparing two char pointers would compare their addresses
            // and not the words.
            if (std::string(damage) == "missing")
                fs::remove(device() / bundlePath / "LockOtherPrefs.plist");
            else
                write(bundlePath + "/LockOtherPrefs.plist", "<plist><dict><key>items</key><array><dict>");
            auto run = settings("--page lockOptions");
            ASSERT_EQ(run.exitCode, 0) << damage << "\n" << run.output;
            EXPECT_EQ(stateJson()["page"].string(), "LockOtherSettingsController") << damage;
            EXPECT_EQ(rows(), Rows {}) << damage;
            auto toggle = settings("--page lockOptions --toggle ArtworkBG");
            EXPECT_EQ(toggle.exitCode, 2) << damage << ": no such row\n" << toggle.output;
        }();
    }
}

namespace {

// Collects every text in the tree, depth first. The key is looked for before it is read because
// not every view has a text, and a text that is null is passed over.
void labelTexts(const Json& view, std::vector<std::string>& texts)
{
    if (view.contains("text") && !view["text"].isNull())
        texts.push_back(view["text"].string());
    for (auto& subview : view["subviews"].array())
        labelTexts(subview, texts);
}

}

// The version goes wherever the copyright footer has a "$"; a footer without
// one is shown as written.
TEST_F(SettingsRun, FooterCarriesTheVersionAtEveryDollar)
{
    const std::string file = bundlePath + "/TessalinePrefs.plist";
    const std::string shipped = read(file);
    const std::string footer = "<string>© 2014 wexmoor · Tessaline $</string>";
    // Each case replaces this exact text in the shipped file. If the shipped footer changes, the
    // test stops here; otherwise replace() would throw for a position that was not found.
    ASSERT_NE(shipped.find(footer), std::string::npos);
    struct Case {
        std::string written, shown;
    } cases[] = {
        { "© 2014 wexmoor · Tessaline $", "© 2014 wexmoor · Tessaline 1.3.4" },
        { "v$ ($)", "v1.3.4 (1.3.4)" },
        { "no version here", "no version here" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.written);
        [&] {
            // Starts from the shipped text every time. The file on the device has already lost the
            // original footer after the first case, so there would be nothing left to replace.
            std::string edited = shipped;
            edited.replace(edited.find(footer), footer.size(), "<string>" + c.written + "</string>");
            write(file, edited);
            auto run = settings("--tree " + shellQuoted(tree().string()));
            ASSERT_EQ(run.exitCode, 0) << run.output;
            std::vector<std::string> texts;
            Json screen = Json::parseFile(tree());
            for (auto& window : screen["windows"].array())
                labelTexts(window, texts);
            // The label must equal the expected text in full; a "$" left over beside the version
            // would not pass.
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.shown), texts.end()) << c.written;
        }();
    }
}

namespace {

// Each named view of a tree dump by its role, with the titles of the buttons
// inside the view that has it.
struct NamedView {
    std::string className;
    std::vector<std::string> buttonTitles;
};
// Keeps empty titles too. The number pad has a blank key between 9 and 0, and the expected keys
// list it as "".
void buttonTitles(const Json& view, std::vector<std::string>& titles)
{
    if (view.contains("title"))
        titles.push_back(view["title"].string());
    for (auto& subview : view["subviews"].array())
        buttonTitles(subview, titles);
}
void namedViews(const Json& view, std::map<std::string, NamedView>& named)
{
    // Names that begin with an underscore are left out, so they need not appear in a case's
    // expected map.
    if (!view["role"].isNull() && !view["role"].string().starts_with("_")) {
        NamedView entry { view["class"].string(), {} };
        buttonTitles(view, entry.buttonTitles);
        // emplace keeps the first view when a name occurs twice. The walk below goes on inside a
        // view that has a name, which is how the rows within the table are found.
        named.emplace(view["role"].string(), entry);
    }
    for (auto& subview : view["subviews"].array())
        namedViews(subview, named);
}

}

// A check asks the tree for a settings view by its name: the bars, the open
// page's table and its rows by identifier (those scrolled away too), the
// number pad and the alert.
TEST_F(SettingsRun, TreeNamesTheSettingsViews)
{
    struct Case {
        const char* device;
        std::string actions;
        // The complete set of names for that screen, not a selection: a view that gains or loses a
        // name makes the comparison fail, so new rows must be added here.
        std::map<std::string, std::string> named; // role -> class
        std::vector<std::string> padKeys;
    } cases[] = {
        { "iphone", "",
            { { "navigationBar", "UINavigationBar" }, { "backButton", "UIButton" }, { "rightButton", "UIButton" }, { "statusBar", "UIStatusBar" }, { "table", "UITableView" }, { "banner", "TLBannerCell" },
                { "SelectedTheme", "PSTableCell" }, { "lockOptions", "PSTableCell" }, { "musicOptions", "PSTableCell" }, { "MusicSelectedTheme", "PSTableCell" },
                { "offsets", "PSTableCell" }, { "support", "QVTLButtonCell" }, { "profile", "QVTLButtonCell" } },
            {} },
        { "iphone", "--page offsets --tap manualOffsetX",
            { { "navigationBar", "UINavigationBar" }, { "backButton", "UIButton" }, { "rightButton", "UIButton" }, { "statusBar", "UIStatusBar" }, { "table", "UITableView" }, { "manualOffsetX", "TLBetterSliderCell" },
                { "manualOffsetY", "TLBetterSliderCell" }, { "controlsOffset", "TLBetterSliderCell" }, { "numberPad", "UIView" }, { "alert", "UIAlertView" } },
            { "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "\u232b", "-" } },
        { "ipad", "--page offsets --tap manualOffsetX",
            { { "navigationBar", "UINavigationBar" }, { "backButton", "UIButton" }, { "rightButton", "UIButton" }, { "statusBar", "UIStatusBar" }, { "table", "UITableView" }, { "manualOffsetX", "TLBetterSliderCell" },
                { "manualOffsetY", "TLBetterSliderCell" }, { "controlsOffset", "TLBetterSliderCell" }, { "numberPad", "UIView" }, { "alert", "UIAlertView" } },
            { "1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "\u232b" } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        [&] {
            makeRoot(std::string("--device ") + c.device);
            auto run = settings(c.actions + " --tree " + shellQuoted(tree().string()));
            ASSERT_EQ(run.exitCode, 0) << c.actions << "\n" << run.output;
            std::map<std::string, NamedView> named;
            Json screen = Json::parseFile(tree());
            for (auto& window : screen["windows"].array())
                namedViews(window, named);
            std::map<std::string, std::string> classes;
            for (auto& [role, view] : named)
                classes[role] = view.className;
            EXPECT_EQ(classes, c.named) << c.device << " " << c.actions;
            if (!c.padKeys.empty()) {
                // Should the pad be missing, the lookup adds an empty entry and the comparison
                // fails in the ordinary way instead of reading something that is not there.
                EXPECT_EQ(named["numberPad"].buttonTitles, c.padKeys) << c.device << ": the minus key on phones only";
            }
        }();
    }
}

namespace {

// The frame of the first view (depth first) that `holds` answers for.
std::optional<std::vector<double>> frameOf(const Json& view, const std::function<bool(const Json&)>& holds)
{
    // The view itself is asked before its subviews, so of two matching views, one inside the
    // other, the outer one's frame is returned.
    if (holds(view)) {
        std::vector<double> frame;
        for (auto& number : view["frame"].array())
            frame.push_back(number.number());
        return frame;
    }
    for (auto& subview : view["subviews"].array()) {
        if (auto found = frameOf(subview, holds))
            return found;
    }
    return std::nullopt;
}

// Looks only at the direct subviews, so it answers for the parent of the label. Passed to frameOf,
// it gives the frame of the sheet or card that holds the text and not the label's own.
bool hasLabelReading(const Json& view, const std::string& text)
{
    for (auto& subview : view["subviews"].array()) {
        if (subview.contains("text") && !subview["text"].isNull() && subview["text"].string() == text)
            return true;
    }
    return false;
}

}

// A pad draws its own: the number pad with keys of the pad's size (not a
// phone's stretched across it), the mail composer as a form sheet in the
// middle of the screen; the post composer is a card over the screen with
// the keyboard up and the characters left of the 140.
TEST_F(SettingsRun, ThePadsKeysAndSheetsAreItsOwn)
{
    const std::string accounts = "var/mobile/Library/Accounts/Accounts.plist";
    const std::string post = "I'm using Tessaline (by @wexmoor) to make my music app and lockscreen look awesome!";
    // The text has 83 characters, so 57 are left. size() counts bytes, which is the same number
    // only as long as the text stays plain ASCII.
    const std::string charactersLeft = std::to_string(140 - post.size());
    struct Case {
        const char* device;
        // Each is x, y, width, height in points. On the pad's 768 points a sheet 540 wide begins
        // at (768 - 540) / 2 = 114, and the mail sheet is centred in height too: 202 above and
        // below 620. On the phone the mail sheet covers the screen, and the card leaves 8 points
        // on each side.
        std::vector<double> fiveKey, mailSheet, postCard; // frames
    } cases[] = {
        { "iphone", { 107, 54.5, 106, 53.5 }, { 0, 0, 320, 568 }, { 8, 28, 304, 200 } },
        { "ipad", { 355.5, 72, 57, 56 }, { 114, 202, 540, 620 }, { 114, 28, 540, 260 } },
    };
    // Reads the tree dump anew on each call, so it describes the latest run; call it before the
    // next settings() overwrites the dump. No match gives an empty list, which equals none of the
    // expected frames and which the keyboard check relies on.
    auto firstFrame = [&](const std::function<bool(const Json&)>& holds) {
        std::optional<std::vector<double>> found;
        Json screen = Json::parseFile(tree());
        for (auto& window : screen["windows"].array())
            found = found ? found : frameOf(window, holds);
        return found.value_or(std::vector<double> {});
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        [&] {
            makeRoot(std::string("--device ") + c.device);
            // Both accounts are present, so that support and share open their composers and not an
            // alert, which would have neither frame.
            write(accounts, plist("<key>Mail</key><true/><key>Twitter</key><true/>"));
            auto typed = settings("--page offsets --tap manualOffsetX --tree " + shellQuoted(tree().string()));
            ASSERT_EQ(typed.exitCode, 0) << typed.output;
            EXPECT_EQ(firstFrame([](const Json& view) { return view.contains("title") && view["title"].string() == "5"; }), c.fiveKey);
            auto mail = settings("--tap support --tree " + shellQuoted(tree().string()));
            ASSERT_EQ(mail.exitCode, 0) << mail.output;
            EXPECT_EQ(firstFrame([](const Json& view) { return hasLabelReading(view, "Cancel"); }), c.mailSheet);
            auto shared = settings("--share --tree " + shellQuoted(tree().string()));
            ASSERT_EQ(shared.exitCode, 0) << shared.output;
            EXPECT_EQ(firstFrame([&](const Json& view) { return hasLabelReading(view, charactersLeft); }), c.postCard);
            EXPECT_FALSE(firstFrame([](const Json& view) { return view["role"].isNull() ? false : view["role"].string() == "keyboard"; }).empty())
                << "the keyboard is up for the post";
        }();
    }
}

// Preferences that are not a plain file of the device, or whose values have
// other types than the rows expect: the pages read what they can, a switch
// still stores, nothing escapes the device root and no other key is lost.
TEST_F(SettingsRun, PreferencesOfOtherKindsAndTypes)
{
    const fs::path outside = m_folder.path() / "outside.plist";
    // The value makes a followed link visible: with the colours on, the page would show positions
    // 0 to 3 only, whereas the case expects the rows of a device with nothing stored.
    const std::string outsideContents = plist("<key>colourFromArtwork</key><true/>");
    // The two lines every refused store prints. Only the middle of the sentence differs between
    // the cases.
    auto refused = [](const std::string& what) {
        std::string reason = "'/" + preferencesPath + "' " + what + "; it is left as it was and nothing is stored";
        return Lines { "alert Setting Not Saved: " + reason, "tessaline-sim: error: " + reason };
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // The rows also show how a value was read. In the last case the string "1" counts as on
        // and an empty array as off, which gives the rows of colours on: positions 0 to 3. The odd
        // values themselves must come back from the store unchanged.
        Rows shown;
        int exitCode;
        Lines output;
        std::vector<std::string> kept; // pieces of the preferences file afterwards
        // An empty function means that the file was written and its pieces are to be checked
        // instead.
        std::function<bool()> left; // what is in its place when nothing is written
    } cases[] = {
        { "a FIFO, read as missing and never replaced", [&] { ASSERT_EQ(mkfifo((device() / preferencesPath).c_str(), 0644), 0); },
            lock({ 0, 1, 2, 3, 5, 6, 7, 8 }), 1, refused("is not a regular file"), {}, [&] { return fs::is_fifo(device() / preferencesPath); } },
        { "a link out of the device root, neither read nor written", [&] {
              std::ofstream(outside) << outsideContents;
              fs::create_symlink(outside, device() / preferencesPath);
          },
            lock({ 0, 1, 2, 3, 5, 6, 7, 8 }), 1, refused("is a symbolic link, which settings are never written through"), {},
            [&] { return fs::is_symlink(device() / preferencesPath) && fs::read_symlink(device() / preferencesPath) == outside; } },
        { "a dangling link into the device root, not written through", [&] { fs::create_symlink("/var/mobile/elsewhere.plist", device() / preferencesPath); },
            lock({ 0, 1, 2, 3, 5, 6, 7, 8 }), 1, refused("is a symbolic link, which settings are never written through"), {},
            [&] { return fs::is_symlink(device() / preferencesPath) && !fs::exists(device() / "var/mobile/elsewhere.plist"); } },
        { "values of other types, converted as read",
            [&] { write(preferencesPath, plist("<key>colourFromArtwork</key><string>1</string><key>ArtworkBG</key><array/><key>SelectedTheme</key><integer>3</integer>")); },
            lock({ 0, 1, 2, 3 }), 0, { "set HideControls = true", posted },
            { "<key>colourFromArtwork</key>\n\t<string>1</string>", "<key>ArtworkBG</key>\n\t<array/>", "<key>SelectedTheme</key>\n\t<integer>3</integer>", "<key>HideControls</key>\n\t<true/>" }, {} },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes whatever the last case left, file, FIFO or link. A link is removed itself and
        // its target is not touched, so the file outside is still there for the check at the end.
        fs::remove_all(device() / preferencesPath);
        // The folder must exist before the case is prepared, as neither mkfifo nor create_symlink
        // makes the folders above its path.
        fs::create_directories((device() / preferencesPath).parent_path());
        c.prepare();
        auto run = settings("--page lockOptions --toggle HideControls");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_EQ(run.lines(), c.output);
        EXPECT_EQ(rows(), c.shown);
        if (c.left) {
            EXPECT_TRUE(c.left()) << "left in place";
            // Leaves before read() is reached: opening the FIFO for reading would wait for a
            // writer for ever.
            continue;
        }
        auto written = read(preferencesPath);
        for (auto& piece : c.kept)
            EXPECT_NE(written.find(piece), std::string::npos) << piece << " in\n" << written;
    }
    // Checked once after all cases, because the file outlives the link that led to it, and a write
    // through that link would still be seen here.
    std::ifstream left(outside);
    std::stringstream contents;
    contents << left.rdbuf();
    EXPECT_EQ(contents.str(), outsideContents) << "the file out of the device root is untouched";
}

// A themes root that is a plain file, or a link out of the device root,
// lists no theme; the choosers stay empty and the pane works.
TEST_F(SettingsRun, ThemesRootOfOtherKindsListsNothing)
{
    const fs::path outside = m_folder.path() / "Themes elsewhere";
    // The folder outside holds a proper theme, "Far", for the phone. If the link were followed,
    // "Far" would be listed, so an empty chooser really shows that it was not.
    fs::create_directories(outside / "Far/iPhone");
    struct Case {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        { "a plain file", [&] { write(themesPath, "not a folder"); } },
        { "a link out of the device root", [&] { fs::create_directory_symlink(outside, device() / themesPath); } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            // Takes away the shipped themes the first time and the plain file the second, since
            // the link cannot be made while the name is in use.
            fs::remove_all(device() / themesPath);
            c.prepare();
            for (auto* row : { "SelectedTheme", "MusicSelectedTheme" }) {
                auto run = settings(std::string("--tap ") + row);
                ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
                EXPECT_EQ(rows(), Rows { "" }) << c.name << " " << row;
            }
        }();
    }
}

// Row description files that are damaged in other ways than a page's being
// unreadable: the pages show the rows that can be read and work with them.
TEST_F(SettingsRun, DamagedRowFilesShowWhatTheyCan)
{
    const std::string rootFile = bundlePath + "/TessalinePrefs.plist";
    const std::string lockFile = bundlePath + "/LockOtherPrefs.plist";
    const std::string offsetFile = bundlePath + "/OffsetPrefs.plist";
    // Read before any case has touched the files. The loop puts all three back from here, and the
    // edits in the cases start from these texts.
    const std::map<std::string, std::string> shipped = { { rootFile, read(rootFile) }, { lockFile, read(lockFile) }, { offsetFile, read(offsetFile) } };
    // Replaces the first place where "from" occurs. If the shipped file no longer contains it, a
    // failure is recorded and the text is returned unedited, so the remaining cases can still be
    // built and run.
    auto edited = [&](const std::string& file, const std::string& from, const std::string& to) {
        std::string text = shipped.at(file);
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string firstItem = "<array>\n";
    // Covers the cell type and the label together, so that the match is the Hide Controls row and
    // not another switch. The tabs and line breaks are those of the shipped file; laying that file
    // out differently means changing this text.
    const std::string hideControlsCell = "<string>PSSwitchCell</string>\n\t\t\t<key>label</key>\n\t\t\t<string>Hide Controls</string>";
    // Only the key's value is replaced. The row is still listed as manualOffsetX and still accepts
    // --slide and --type, so the missing "set" lines come from the key and not from a row that was
    // not found.
    const std::string offsetKey = "<key>key</key>\n\t\t\t<string>manualOffsetX</string>";
    struct Case {
        const char* name;
        std::string file, contents; // empty contents: the file is removed
        std::string actions;
        int exitCode;
        Lines output;
        Rows shown;
    } cases[] = {
        { "root page unreadable: the share button still works", rootFile, "<plist><dict><key>items</key>", "--share", 0,
            { "alert Error: Unable to tweet at this time." }, {} },
        { "root page missing", rootFile, "", "", 0, {}, {} },
        { "root rows that are not descriptions are skipped", rootFile, edited(rootFile, firstItem, firstItem + "<string>junk</string><integer>4</integer><array/>"),
            "--tap SelectedTheme --tap Tilt", 0, { "set SelectedTheme = Tilt", posted }, { "", "Instant Photo", "Picture Disc", "Tilt" } },
        { "root page shorter than its choosers' positions", rootFile,
            plist("<key>items</key><array><dict><key>cell</key><string>PSGroupCell</string></dict><dict><key>cell</key><string>PSLinkListCell</string><key>label</key><string>Theme</string><key>id</key><string>short</string></dict></array>"),
            "", 0, {}, { "", "short" } },
        { "a cell class that is no cell", lockFile, edited(lockFile, hideControlsCell, "<string>PSSwitchCell</string><key>cellClass</key><string>TessalinePrefsListController</string><key>label</key><string>Hide Controls</string>"),
            "--page lockOptions --toggle HideControls", 0, { "set HideControls = true", posted }, lock({ 0, 1, 2, 3, 5, 6, 7, 8 }) },
        { "a cell class that does not exist", lockFile, edited(lockFile, hideControlsCell, "<string>PSSwitchCell</string><key>cellClass</key><string>NoSuchCell</string><key>label</key><string>Hide Controls</string>"),
            "--page lockOptions --toggle HideControls", 0, { "set HideControls = true", posted }, lock({ 0, 1, 2, 3, 5, 6, 7, 8 }) },
        { "a slider whose key is a number stores nothing", offsetFile, edited(offsetFile, offsetKey, "<key>key</key><integer>5</integer>"),
            "--page offsets --slide manualOffsetX=3 --type manualOffsetX=7", 0, {},
            { "Artwork, horizontal", "manualOffsetX", "Artwork, vertical", "manualOffsetY", "Lock screen controls", "controlsOffset" } },
        { "offset page missing", offsetFile, "", "--page offsets", 0, {}, {} },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            // Starts every case with nothing stored. Two cases in a row toggle HideControls and
            // both expect "true"; with the first one's value kept, the second would print "false".
            fs::remove(device() / preferencesPath);
            // Only one file is damaged in each case, so the file the last case damaged has to be
            // whole again before the next is put in place.
            for (auto& [file, contents] : shipped)
                write(file, contents);
            if (c.contents.empty())
                fs::remove(device() / c.file);
            else
                write(c.file, c.contents);
            auto run = settings(c.actions);
            ASSERT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.output;
            EXPECT_EQ(run.lines(), c.output) << c.name;
            EXPECT_EQ(rows(), c.shown) << c.name;
        }();
    }
}

// The root page's share button shows the bundle's heart (none when the image
// is missing) and goes with the root page.
TEST_F(SettingsRun, ShareButtonShowsTheHeartOnTheRootPageOnly)
{
    struct Case {
        const char* name;
        bool heartInstalled;
        std::string actions;
        // hasImage is looked at only where the button is shown; for the sub-page its value plays
        // no part.
        bool shown, hasImage;
    } cases[] = {
        { "root page", true, "", true, true },
        { "heart.png missing", false, "", true, false },
        { "a sub-page", true, "--page offsets", false, true },
    };
    // Both scales of the image go or stay together.
    const fs::path bundle = device() / bundlePath;
    // Set aside next to the device root before the first case, as the loop deletes them from the
    // bundle and needs a copy to put back.
    for (auto* name : { "heart.png", "heart@2x.png" })
        fs::copy_file(bundle / name, m_folder.path() / name);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        [&] {
            for (auto* name : { "heart.png", "heart@2x.png" }) {
                // Removed even when the image is to be installed, because copy_file reports an
                // error if the target already exists.
                fs::remove(bundle / name);
                if (c.heartInstalled)
                    fs::copy_file(m_folder.path() / name, bundle / name);
            }
            auto run = settings(c.actions + " --tree " + shellQuoted(tree().string()));
            ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
            Json screen = Json::parseFile(tree());
            const Json* button = nullptr;
            for (auto& window : screen["windows"].array())
                button = button ? button : viewWithRole(window, "rightButton");
            // The button stays in the dump on a sub-page and is only marked hidden, so it must be
            // found in every case before its flag can be read.
            ASSERT_TRUE(button) << c.name;
            EXPECT_EQ(!(*button)["hidden"].boolean(), c.shown) << c.name;
            if (c.shown) {
                EXPECT_EQ((*button)["images"].contains("normal"), c.hasImage) << c.name;
            }
        }();
    }
}

namespace {

// The whole frame as one short text, such as "0,0,320,100", which keeps the table of cases
// readable. Fractions are cut off, so this form suits frames on whole points only; the other
// frameOf returns the exact numbers.
std::string frameOf(const Json& view)
{
    std::string text;
    for (auto& number : view["frame"].array())
        text += (text.empty() ? "" : ",") + std::to_string(long(number.number()));
    return text;
}

}

// The banner is a container of the row's width and 100 points with the
// family's image in it; a pad's crops the image to fill, with round corners.
// The button rows draw their titles in the pane's tint.
TEST_F(SettingsRun, BannerAndButtonRowsPerFamily)
{
    struct Case {
        const char* device;
        std::string container, image;
        long containerMask, imageMask, contentMode;
        bool clips;
        double cornerRadius;
        // The size of the image itself, apart from the frame it is drawn in. On the pad an image
        // 704 wide must fill 768, so it grows by 768 / 704, about 1.09; its 100 points of height
        // become about 109, and the container has to clip the rest.
        std::string imageSize;
    } cases[] = {
        { "iphone", "0,0,320,100", "0,0,320,100", 2, 0, 0, false, 0, "320,100" },
        { "ipad", "0,0,768,100", "0,0,768,100", 2, 2, 2, true, 5, "704,100" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.device);
        makeRoot(std::string("--device ") + c.device);
        auto run = settings("--tree " + shellQuoted(tree().string()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Json screen = Json::parseFile(tree());
        const Json* banner = nullptr;
        const Json* support = nullptr;
        const Json* profile = nullptr;
        for (auto& window : screen["windows"].array()) {
            banner = banner ? banner : viewWithRole(window, "banner");
            support = support ? support : viewWithRole(window, "support");
            profile = profile ? profile : viewWithRole(window, "profile");
        }
        ASSERT_TRUE(banner && support && profile);
        // The content view's last subview is the banner's container.
        const Json& content = (*banner)["subviews"].array().at(0);
        // back() on an empty array is undefined, so the array is checked before the container is
        // taken from it.
        ASSERT_FALSE(content["subviews"].array().empty());
        const Json& container = content["subviews"].array().back();
        // Makes sure that the view taken next is the container's only one, and so that no second
        // image lies over it.
        ASSERT_EQ(container["subviews"].array().size(), 1u);
        const Json& image = container["subviews"].array().at(0);
        EXPECT_EQ(frameOf(container), c.container);
        EXPECT_EQ(frameOf(image), c.image);
        EXPECT_EQ(long(container["autoresizingMask"].number()), c.containerMask);
        EXPECT_EQ(long(image["autoresizingMask"].number()), c.imageMask);
        EXPECT_EQ(long(image["contentMode"].number()), c.contentMode);
        EXPECT_EQ(container["clipsToBounds"].boolean(), c.clips);
        EXPECT_EQ(container["layer"]["cornerRadius"].number(), c.cornerRadius);
        ASSERT_FALSE(image["image"].isNull());
        EXPECT_EQ(std::to_string(long(image["image"]["size"].array().at(0).number())) + "," + std::to_string(long(image["image"]["size"].array().at(1).number())), c.imageSize);
        // Both rows must have been found by now: the pointers lead into "screen", which stays
        // alive until the end of the case.
        for (const Json* row : { support, profile }) {
            std::vector<std::string> colours;
            // A std::function and not auto, because the lambda calls itself by name. It collects
            // each text that is not empty with its colour, for instance "Title #34aadcff", in
            // depth-first order.
            std::function<void(const Json&)> titles = [&](const Json& view) {
                if (view.contains("text") && !view["text"].isNull() && !view["text"].string().empty())
                    colours.push_back(view["text"].string() + " " + view["textColor"].string());
                for (auto& subview : view["subviews"].array())
                    titles(subview);
            };
            titles(*row);
            ASSERT_FALSE(colours.empty());
            // The row's first non-empty text is taken as its title. The space before the colour
            // ties the match to the whole colour value.
            EXPECT_TRUE(colours.front().ends_with(" #34aadcff")) << colours.front();
        }
    }
}
