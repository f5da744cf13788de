// music, and the Music side of inspect, run as the built tessaline-sim on
// fresh demo device roots.
#include "Json.h"
#include "PreferencesFile.h"
#include "NewRootTest.h"
#include "SimulatorRun.h"
#include "TemporaryDeviceRoot.h"
#include "VerbOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testing_support::Json;
using testing_support::runSimulator;
using testing_support::shellQuoted;
using testing_support::StandardError;
using testing_support::fileText;
using testing_support::pngSize;

namespace {

// Relative to the device root, without a leading slash: fs::path's operator/ drops its left side
// when the right side is absolute, so root() / "/var" would be the machine's own /var.
const std::string musicLibrary = "var/mobile/Media/Music/";
// Text, because the tests read trackIdentifier from the state with string() and compare it as
// such.
const std::string firstTrackIdentifier = "7104219836410001";

// Walks the view and everything below it depth first, a parent before its subviews, and appends
// pointers into the dump, not copies.
void collectRole(const Json& view, const std::string& role, std::vector<const Json*>& found)
{
    // A view may have no role, so the null check comes before string() is asked for its text.
    if (!view["role"].isNull() && view["role"].string() == role)
        found.push_back(&view);
    // The search goes on below a view that matched, so a view nested in another of the same role
    // is counted too.
    for (auto& subview : view["subviews"].array())
        collectRole(subview, role, found);
}

// The views of a screen dump, in every window, that have the role.
std::vector<const Json*> viewsWithRole(const Json& screen, const std::string& role)
{
    // The pointers are good only as long as the caller's dump lives and is not changed.
    std::vector<const Json*> found;
    for (auto& window : screen["windows"].array())
        collectRole(window, role, found);
    return found;
}
// The pointers would outlive a temporary dump.
std::vector<const Json*> viewsWithRole(Json&&, const std::string&) = delete;

// Runs music on the fixture's demo root. state() makes a run that writes screen.png, tree.json and
// state.json under fixed names, so each call overwrites what the one before it left; tree() and
// the picture checks then read the files of the latest run. Call state() first, and take what an
// earlier run's tree holds before making the next.
class MusicVerb : public testing_support::NewRootTest {
protected:
    // Already quoted for the shell. A suffix such as ":5" can still be appended after it, as the
    // shell joins adjacent pieces into one word.
    std::string libraryArtwork(const std::string& name) const { return shellQuoted((root() / musicLibrary / name).string()); }

    // Runs music with the arguments, writing the picture, the tree and the
    // state; answers the state.
    Json state(const std::string& arguments, const std::string& globalOptions = "")
    {
        // The global options go to onRoot, ahead of the verb; the arguments follow the three
        // output options. Standard error is captured so that a failed run's message shows in the
        // expectation below.
        auto run = runSimulator(onRoot(globalOptions) + "music --out " + shellQuoted(file("screen.png").string()) + " --tree " + shellQuoted(file("tree.json").string())
            + " --state " + shellQuoted(file("state.json").string()) + " " + arguments, StandardError::Captured);
        // EXPECT and not ASSERT: gtest's fatal assertions return without a value, which a function
        // that answers Json cannot do. A failed run is therefore recorded, and the parse below
        // still goes ahead.
        EXPECT_EQ(run.exitCode, 0) << arguments << ": " << run.output;
        return Json::parseFile(file("state.json"));
    }
    // Parses the file anew on each call. Keep the result in a local before passing it to
    // viewsWithRole, whose overload for temporaries is deleted.
    Json tree() const { return Json::parseFile(file("tree.json")); }

};

}

TEST_F(MusicVerb, RendersEachDeviceWithTheChromeAndTheCoverNamedInTheTree)
{
    struct Case {
        std::string device;
        std::string options;
        std::pair<uint32_t, uint32_t> pixels;
    };
    // The pad is run in landscape, so its width is the larger number: 2048 by 1536.
    const Case cases[] = {
        { "iphone", "", { 640, 1136 } },
        { "iphone-480", "", { 640, 960 } },
        { "ipad", "--orientation landscape", { 2048, 1536 } },
    };
    for (auto& testCase : cases) {
        // The state is not used here; the call is made for the picture and the tree. The switch is
        // set because musicBlurredBGView is among the roles expected below, and the demo device
        // has the backdrop off.
        state("--set MusicArtworkBG=true " + testCase.options, "--device " + testCase.device);
        EXPECT_EQ(pngSize(file("screen.png")), testCase.pixels) << testCase.device;
        Json screen = tree();
        // Only the pad's controller has a bar of its own.
        EXPECT_EQ(viewsWithRole(screen, "_padFakeNavigationBar").size(), testCase.device == "ipad" ? 1u : 0u) << testCase.device;
        // Exactly one of each: a view added twice fails just as a missing one does.
        for (const char* role : { "navigationBar", "statusBar", "musicTLContainerView", "musicTLArtworkView", "musicBlurredBGView", "_playbackControlsView", "_titlesView", "_titleLabel" })
            EXPECT_EQ(viewsWithRole(screen, role).size(), 1u) << testCase.device << " " << role;
        // Shown with a switch on, the bar and the status bar carry the
        // screen's tags.
        EXPECT_EQ(viewsWithRole(screen, "navigationBar")[0]->operator[]("tag").number(), 1238973798) << testCase.device;
        // The vector holds pointers, hence operator[] called by name: a plain ["tag"] after [0]
        // would try to index the pointer.
        EXPECT_EQ(viewsWithRole(screen, "statusBar")[0]->operator[]("tag").number(), 127123998) << testCase.device;
        // The cover's own taps, then those it took from the host's view.
        std::vector<std::pair<double, std::string>> taps;
        for (auto& gesture : viewsWithRole(screen, "musicTLContainerView")[0]->operator[]("gestures").array())
            taps.emplace_back(gesture["numberOfTaps"].number(), gesture["action"].string());
        // Comparing whole vectors checks the number and the order of the gestures as well as their
        // contents.
        EXPECT_EQ(taps, (std::vector<std::pair<double, std::string>> { { 1, "_tapAction:" }, { 2, "_flipsideAction:" }, { 1, "_tapAction:" }, { 2, "_flipsideAction:" } }))
            << testCase.device;
    }
}

TEST_F(MusicVerb, TheDefaultIsTheFirstTrackOfTheDevicesMusicLibrary)
{
    // With no --artwork the run has to take its item from the root's library.
    Json globals = state("");
    EXPECT_EQ(globals["musicCurrentArtwork"]["size"].numbers(), (std::vector<double> { 320, 320 })) << "its 640-point artwork, normalised";
    EXPECT_EQ(globals["musicCurrentArtwork"]["trackIdentifier"].string(), firstTrackIdentifier);
    EXPECT_EQ(globals["musicSelectedThemeName"].string(), "Instant Photo");
    EXPECT_EQ(globals["oldThemeName"].string(), "Instant Photo");
    EXPECT_TRUE(globals["musicTLContainerView"].boolean());
    EXPECT_TRUE(globals["musicTLArtworkView"].boolean());
    EXPECT_FALSE(globals["musicBlurredBGView"].boolean()) << "the backdrop is off on the demo device";
    // A cover that is there has a positive identity; without one the entry is null, as the second
    // run below expects.
    EXPECT_GT(globals["musicTLContainerViewIdentity"].number(), 0);
    Json screen = tree();
    auto titles = viewsWithRole(screen, "_titleLabel");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->operator[]("text").string(), "Northern Lights");

    // This run overwrites the files of the first, which does not matter to globals and screen:
    // both were parsed before it.
    Json stockless = state("--set MusicSelectedTheme=Default");
    EXPECT_FALSE(stockless["musicTLContainerView"].boolean()) << "\"Default\" hands the host its own content view";
    EXPECT_TRUE(stockless["musicTLContainerViewIdentity"].isNull());
}

TEST_F(MusicVerb, AnArtworkFileWithoutPersistentIDIsKnownByItsBytes)
{
    // Makes one full run for each call. A null identifier becomes the text "null", so that having
    // none can be compared like any other answer.
    auto identifier = [&](const std::string& artwork) {
        // Copied out of the state, which is a temporary: a reference to its entry would dangle
        // after this line.
        Json artworkState = state("--artwork " + artwork)["musicCurrentArtwork"];
        return artworkState["trackIdentifier"].isNull() ? std::string("null") : artworkState["trackIdentifier"].string();
    };
    std::string aurora = identifier(libraryArtwork("Aurora.png"));
    // A second run on the same file, so the identifier must not depend on anything that changes
    // between runs.
    EXPECT_EQ(identifier(libraryArtwork("Aurora.png")), aurora) << "the same file, the same track";
    EXPECT_NE(identifier(libraryArtwork("Bloom.png")), aurora);
    EXPECT_NE(aurora, firstTrackIdentifier) << "the file's bytes, not the library entry's";
    // A number given after the colon is taken as it stands, in place of one made from the file.
    EXPECT_EQ(identifier(libraryArtwork("Bloom.png") + ":42"), "42");
    // An item without artwork shows the theme's placeholder, which is no
    // track's.
    EXPECT_EQ(identifier("none:42"), "null");
    // Only the size is looked at: the placeholder is normalised to the same 320 points as a
    // track's artwork.
    EXPECT_EQ(state("--artwork none")["musicCurrentArtwork"]["size"].numbers(), (std::vector<double> { 320, 320 }));
}

// Before 7.1 the player may hand later items to the content view it has:
// the artwork comes from the item's own data and the cover stays.
TEST_F(MusicVerb, BeforeSevenOneALaterItemCanUpdateTheContentView)
{
    // The items are shown in the order given, 5 and then 6, so the state must report 6. The system
    // version is a global option and goes before the verb.
    Json globals = state("--artwork " + libraryArtwork("Aurora.png") + ":5 --artwork " + libraryArtwork("Bloom.png") + ":6 --update-in-place", "--system 7.0");
    EXPECT_EQ(globals["musicCurrentArtwork"]["trackIdentifier"].string(), "6");
    EXPECT_EQ(globals["musicCurrentArtwork"]["size"].numbers(), (std::vector<double> { 320, 320 }));
    Json screen = tree();
    // One cover after two items: the update neither removed it nor put a second beside the first.
    EXPECT_EQ(viewsWithRole(screen, "musicTLContainerView").size(), 1u);
    auto titles = viewsWithRole(screen, "_titleLabel");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->operator[]("text").string(), "Petals in the Rain");
}

// With the backdrop tweak installed, the library hands it each new artwork:
// the tweak's full-screen image view behind the screen shows it; without the
// tweak the screen's back view is the artwork's own.
TEST_F(MusicVerb, WithPNMusicaTheArtworkAlsoShowsBehindTheScreen)
{
    // The run without the tweak is the control: it shows that the view looked for below is not
    // there anyway.
    for (auto [arguments, behind] : { std::pair { "--pnmusica", true }, { "", false } }) {
        state(arguments);
        Json screen = tree();
        // The first window's first subview, and the first subview of that one. Subviews are listed
        // from back to front, so index 0 is the rearmost.
        const Json& back = screen["windows"].array()[0]["subviews"].array()[0]["subviews"].array()[0];
        // All three must hold: a plain image view, a frame filling the 320 × 568 points of the
        // screen, and an image of the normalised artwork's size.
        bool fullScreenImage = back["class"].string() == "UIImageView" && back["frame"].numbers() == std::vector<double> { 0, 0, 320, 568 }
            && back["image"]["size"].numbers() == std::vector<double> { 320, 320 };
        EXPECT_EQ(fullScreenImage, behind) << arguments;
    }
}

// The fixed sets of the background mode; a mode of the wrong type is the
// "any other value" row.
TEST_F(MusicVerb, FixedColoursFollowTheBackgroundMode)
{
    using Colour = std::vector<double>;
    // Each colour is red, green, blue and alpha from 0 to 1. The row "dark" expects the same
    // numbers as the row "5".
    struct Case {
        const char* mode;
        Colour primary, secondary, background;
    } cases[] = {
        { "1", { 0, 0, 0, 0.75 }, { 0, 0, 0, 0.5 }, { 1, 1, 1, 0.3 } },
        { "2", { 1, 1, 1, 0.75 }, { 1, 1, 1, 0.5 }, { 0, 0, 0, 0.8 } },
        { "5", { 1, 1, 1, 0.75 }, { 1, 1, 1, 0.5 }, { 0, 0, 0, 0.7 } },
        { "dark", { 1, 1, 1, 0.75 }, { 1, 1, 1, 0.5 }, { 0, 0, 0, 0.7 } },
    };
    for (auto& testCase : cases) {
        // Colours from the artwork are turned off, or the picture and not the mode would decide
        // them.
        Json globals = state(std::string("--set MusicArtworkBG=true --set MusicColourFromArtwork=false --set MusicBackgroundMode=") + testCase.mode);
        EXPECT_EQ(globals["musicPCol"].numbers(), testCase.primary) << testCase.mode;
        EXPECT_EQ(globals["musicSCol"].numbers(), testCase.secondary) << testCase.mode;
        EXPECT_EQ(globals["musicBCol"].numbers(), testCase.background) << testCase.mode;
    }
}

TEST_F(MusicVerb, BadInputIsRefusedWithOneLine)
{
    // Text under an image's name: the refusal has to come from the contents, not the extension.
    std::ofstream(file("notes.png")) << "not an image";
    // Nothing ever writes to this FIFO, and a plain open for reading waits for a writer, so a run
    // that opened it that way would hang instead of refusing.
    ASSERT_EQ(mkfifo(file("pipe.png").c_str(), 0600), 0);
    fs::create_directories(file("folder.png"));
    // No folder can be made below a regular file, whoever runs the test; a folder closed by its
    // mode would not stop root.
    std::ofstream(file("blocker")) << "a file where a folder is wanted";
    // Each row holds the arguments, the exit code and a part of the message. The code is 2 for a
    // command line that is wrong in itself and 1 for a file or folder that fails. The ":seven" and
    // ":-1" rows name a missing file and still expect 2, so the form of the option is judged
    // before the file is read.
    testing_support::expectRefusals(onRoot() + "music", {
        { "--artwork " + shellQuoted(file("missing.png").string()), 1, "cannot read the artwork" },
        { "--artwork " + shellQuoted(file("pipe.png").string()), 1, "cannot read the artwork" },
        { "--artwork " + shellQuoted(file("folder.png").string()), 1, "cannot read the artwork" },
        { "--artwork " + shellQuoted(file("notes.png").string()), 1, "is not a PNG or JPEG image" },
        { "--artwork " + shellQuoted(file("missing.png").string() + ":seven"), 2, "--artwork wants FILE[:PERSISTENTID]" },
        { "--artwork " + shellQuoted(file("missing.png").string() + ":-1"), 2, "--artwork wants FILE[:PERSISTENTID]" },
        { "--radio " + shellQuoted(file("missing.png").string()), 1, "cannot read the artwork" },
        { "--radio " + shellQuoted(file("pipe.png").string()), 1, "cannot read the artwork" },
        { "--radio " + shellQuoted(file("notes.png").string()), 1, "is not a PNG or JPEG image" },
        { "--set MusicArtworkBG", 2, "--set wants KEY=VALUE" },
        { "--set =true", 2, "--set wants KEY=VALUE" },
        { "--set MusicArtworkBg=true", 2, "--set: unknown key \"MusicArtworkBg\"; the keys are: SelectedTheme, " },
        { "--stock --set MusicArtworkBG=true", 2, "no effect with --stock" },
        { "--stock --state " + shellQuoted(file("state.json").string()), 2, "nothing to report with --stock" },
        { "--tap triple", 2, "--tap" },
        { "--orientation sideways", 2, "--orientation" },
        { "--rotate-to upside-down", 2, "--rotate-to" },
        { "--at -1", 2, "--at" },
        { "--frames " + shellQuoted(file("blocker/frames").string()), 1, "cannot make the folder" },
        { "--out " + shellQuoted(file("no/such/folder/screen.png").string()), 1, "cannot write '" + file("no/such/folder/screen.png").string() + "': No such file or directory" },
    });
}

// Items of the device's library whose artwork cannot be had: the theme's
// placeholder stands in, no track's colours are kept for it, and the screen
// shows the item's titles.
TEST_F(MusicVerb, AnItemWhoseArtworkCannotBeHadShowsThePlaceholder)
{
    const fs::path library = root() / musicLibrary;
    const fs::path outside = m_folder.path() / "outside.png";
    // A real image, so a placeholder in the rows that point to it means the URL was not followed.
    // The copy has to be made before the library it comes from is removed below.
    fs::copy_file(library / "Aurora.png", outside);
    struct Case {
        const char* what;
        std::string artworkKeys;
    } cases[] = {
        { "no artwork file", "<key>Artwork</key><string>Missing.png</string>" },
        { "an artwork file that is not an image", "<key>Artwork</key><string>Notes.png</string>" },
        { "an artwork file that is a FIFO", "<key>Artwork</key><string>Pipe.png</string>" },
        { "a radio URL of no file", "<key>RadioArtworkURL</key><string>file:///var/mobile/Media/Radio/missing.png</string>" },
        { "a radio URL out of the device root", "<key>RadioArtworkURL</key><string>file:///../" + outside.filename().string() + "</string>" },
        { "a radio URL of the machine's own file", "<key>RadioArtworkURL</key><string>file://" + outside.string() + "</string>" },
        { "a radio URL of a FIFO", "<key>RadioArtworkURL</key><string>file:///var/mobile/Media/Music/Pipe.png</string>" },
        { "a radio URL that is not a file's", "<key>RadioArtworkURL</key><string>https://example.com/artwork.png</string>" },
    };
    // Emptied so that the entry written for each case is the library's only item, and so the one a
    // run without --artwork shows.
    fs::remove_all(library);
    fs::create_directories(library);
    std::ofstream(library / "Notes.png") << "title,artist\n";
    ASSERT_EQ(mkfifo((library / "Pipe.png").c_str(), 0600), 0);
    for (auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // A failed ASSERT returns from this lambda only, so the remaining cases still run.
        [&] {
            // The stream is a temporary, closed at the end of the statement, so the entry is
            // completely written before the simulator starts. Truncating replaces the entry of the
            // case before.
            std::ofstream(library / "01 Entry.plist", std::ios::trunc) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Title</key><string>Lost Art</string>"
                                                                      << "<key>PersistentID</key><integer>31337</integer>" << testCase.artworkKeys << "</dict></plist>";
            Json globals = state("--set MusicColourFromArtwork=true");
            EXPECT_EQ(globals["musicCurrentArtwork"]["size"].numbers(), (std::vector<double> { 320, 320 })) << testCase.what;
            // Null although the entry has the PersistentID 31337: the picture shown is not that
            // track's.
            EXPECT_TRUE(globals["musicCurrentArtwork"]["trackIdentifier"].isNull()) << testCase.what;
            EXPECT_FALSE(globals["musicPCol"].isNull()) << testCase.what << ": the placeholder's colours";
            Json screen = tree();
            auto titles = viewsWithRole(screen, "_titleLabel");
            ASSERT_EQ(titles.size(), 1u) << testCase.what;
            EXPECT_EQ(titles[0]->operator[]("text").string(), "Lost Art") << testCase.what;
        }();
    }
}

TEST_F(MusicVerb, FramesShowTheLastItemsChangeAndTheRootStaysAsItWas)
{
    std::string preferencesBefore = fileText(root() / preferencesPath);
    // Two items, so that the last one is a change from one cover to another for the frames to
    // show.
    auto run = runSimulator(onRoot() + "music --artwork " + libraryArtwork("Bloom.png") + " --artwork " + libraryArtwork("Dunes.png") + " --set MusicArtworkBG=true --out "
        + shellQuoted(file("screen.png").string()) + " --frames " + shellQuoted(file("frames").string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t frames = 0;
    for (auto& entry : fs::directory_iterator(file("frames")))
        frames += entry.path().filename().string().starts_with("frame-") ? 1 : 0;
    // 0.4 s times 30 is 12 steps, and counting both ends gives 13 frames, numbered 000 to 012.
    EXPECT_EQ(frames, 13u) << "0.4 s at 30 frames a second, both ends";
    // Compares the first frame with the last, byte for byte.
    EXPECT_NE(fileText(file("frames/frame-000.png")), fileText(file("frames/frame-012.png"))) << "the cross-dissolve moves";
    EXPECT_EQ(fileText(root() / preferencesPath), preferencesBefore) << "the run's preferences were the run's";
}

TEST_F(MusicVerb, InspectBootsTheMusicAppSoItsHooksShow)
{
    auto run = runSimulator(onRoot() + "inspect --bundle com.apple.Music");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : { "loaded: Tessaline.dylib", "hook: replace MusicNowPlayingViewController _createContentViewForItem:contentViewController:",
             "hook: add MusicNowPlayingViewController updateColoursAnimated: v@:B", "hook: replace MusicTheme +tintColor" })
        EXPECT_NE(run.output.find(std::string(line) + "\n"), std::string::npos) << line << "\nin\n" << run.output;
}
