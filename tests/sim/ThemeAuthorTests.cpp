// A theme author's way on the command line, run as the built tessaline-sim:
// a new theme folder, previewed as it stands on every screen, an installed
// theme chosen by name, and runs that keep what the device root learnt.
#include "NewRootTest.h"
#include "support/Json.h"
#include "support/Pixels.h"

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ValueConversions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace platform;
using testing_support::shellQuoted;
using testing_support::SimulatorRun;
using testing_support::StandardError;

namespace {

const std::string themesFolder = "Library/Application Support/Tessaline/Themes";
const std::string colourCacheFile = "Library/Application Support/Tessaline/Cache/colours.plist";

class ThemeAuthor : public testing_support::NewRootTest {
protected:
    SimulatorRun sim(const std::string& arguments, const std::string& globalOptions = "") const
    {
        return testing_support::runSimulator(onRoot(globalOptions) + arguments, StandardError::Captured);
    }
    fs::path newTheme(const std::string& name, const std::string& options = "") const
    {
        fs::path theme = file(name);
        auto made = sim("theme-new " + shellQuoted(theme.string()) + " " + options);
        EXPECT_EQ(0, made.exitCode) << made.output;
        return theme;
    }
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static Ref<Dictionary> metrics(const fs::path& folder)
    {
        std::string text = contents(folder / "Metrics.plist");
        return cast<Dictionary>(PropertyList::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size()).valueOr(nullptr));
    }
};

bool has(const SimulatorRun& run, const std::string& text)
{
    return run.output.find(text) != std::string::npos;
}

}

// The skeleton passes the check on every device without a finding, and
// each picture has the pixels its layer takes at scale 2.
TEST_F(ThemeAuthor, NewThemeHasBothFamiliesAndPassesTheCheckOnEveryDevice)
{
    fs::path theme = newTheme("Fresh Start");
    for (const char* device : { "", "--device iphone", "--device iphone-480", "--device ipad" }) {
        auto check = sim("theme-check " + shellQuoted(theme.string()), device);
        EXPECT_EQ(0, check.exitCode) << device << "\n" << check.output;
        EXPECT_EQ("", check.output) << device;
    }
    struct Picture {
        const char* file;
        const char* layer;
    } pictures[] = { { "Mask.png", "Artwork" }, { "Default.png", "Artwork" }, { "Background.png", "Back" }, { "Overlay.png", "Overlay" } };
    for (const char* family : { "iPhone", "iPad" }) {
        auto keys = metrics(theme / family);
        ASSERT_TRUE(keys) << family;
        for (const char* key : { "LegacyOffset", "MusicOffset" })
            EXPECT_TRUE(keys->objectForKey(key)) << family << " " << key;
        for (auto& picture : pictures) {
            SCOPED_TRACE(std::string(family) + "/" + picture.file);
            auto image = testing_support::readImageFile(theme / family / picture.file);
            EXPECT_EQ(image->bitmap()->width(), 2 * floatValue(keys->objectForKey(std::string(picture.layer) + "SizeX")));
            EXPECT_EQ(image->bitmap()->height(), 2 * floatValue(keys->objectForKey(std::string(picture.layer) + "SizeY")));
        }
    }
    std::string notes = contents(theme / "README.txt");
    for (const char* named : { "Metrics.plist", "Mask.png", "Background.png", "Overlay.png", "Default.png", "LegacyOffset", "MusicOffset", "ArtworkOriginX", "theme-package" })
        EXPECT_NE(notes.find(named), std::string::npos) << named;
}

TEST_F(ThemeAuthor, NewThemeFromAnInstalledOneCopiesItsFiles)
{
    fs::path theme = newTheme("My Tilt", "--from Tilt");
    for (const char* family : { "iPhone", "iPad" }) {
        for (const char* name : { "Metrics.plist", "Mask.png", "Background.png", "Overlay.png", "Default.png" })
            EXPECT_EQ(contents(root() / themesFolder / "Tilt" / family / name), contents(theme / family / name)) << family << "/" << name;
    }
    EXPECT_TRUE(fs::exists(theme / "README.txt"));
    EXPECT_EQ(0, sim("theme-check " + shellQuoted(theme.string())).exitCode);

    auto unknown = sim("theme-new " + shellQuoted(file("Other").string()) + " --from Nothing");
    EXPECT_EQ(1, unknown.exitCode);
    EXPECT_TRUE(has(unknown, "no theme \"Nothing\"")) << unknown.output;
    EXPECT_TRUE(has(unknown, "installed: Instant Photo, Picture Disc, Tilt")) << unknown.output;
    // Nothing is made over a folder that holds something.
    auto again = sim("theme-new " + shellQuoted(theme.string()));
    EXPECT_EQ(1, again.exitCode);
    EXPECT_TRUE(has(again, "already exists and is not an empty folder")) << again.output;
    EXPECT_EQ(contents(root() / themesFolder / "Tilt/iPhone/Metrics.plist"), contents(theme / "iPhone/Metrics.plist"));
}

// A folder is previewed on every screen as it stands, checked first: its
// warnings print and the run goes on, an error stops it; the device root
// never gets the theme.
TEST_F(ThemeAuthor, ThemeFolderPreviewsOnEveryScreenAfterTheCheck)
{
    fs::path theme = newTheme("Fresh Start");
    std::ofstream(theme / "sketch.psd") << "layers";
    struct Screen {
        const char* name;
        std::string arguments;
    } screens[] = {
        { "cover", "cover --artwork none" },
        { "lockscreen", "lockscreen" },
        { "music", "music" },
        { "pad music", "music --orientation landscape" },
    };
    for (auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        fs::path out = file(std::string(screen.name) + ".png");
        std::string device = std::string(screen.name).starts_with("pad") ? "--device ipad" : "";
        auto run = sim(screen.arguments + " --theme-dir " + shellQuoted(theme.string()) + " --out " + shellQuoted(out.string()), device);
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_TRUE(has(run, "warning: sketch.psd: stray")) << run.output;
        EXPECT_TRUE(has(run, "(theme \"Fresh Start\"")) << run.output;
        EXPECT_TRUE(fs::exists(out));
    }
    EXPECT_FALSE(fs::exists(root() / themesFolder / "Fresh Start"));

    fs::create_directories(theme / "ipad");
    for (auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        fs::path out = file(std::string("broken-") + screen.name + ".png");
        auto run = sim(screen.arguments + " --theme-dir " + shellQuoted(theme.string()) + " --out " + shellQuoted(out.string()));
        EXPECT_EQ(1, run.exitCode) << run.output;
        EXPECT_TRUE(has(run, "error: ipad: is never read: the device's names are case-sensitive, rename it \"iPad\"")) << run.output;
        EXPECT_TRUE(has(run, "has errors (the check's error lines say which): fix them to preview it")) << run.output;
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(2, sim("lockscreen --theme Tilt --theme-dir " + shellQuoted(theme.string())).exitCode);
}

TEST_F(ThemeAuthor, InstalledThemeByNameOnTheLockScreenAndInMusic)
{
    for (std::string verb : { "lockscreen", "music" }) {
        SCOPED_TRACE(verb);
        // Not the preferences' own choice, so the option is what shows.
        auto run = sim(verb + " --theme Tilt --out " + shellQuoted(file("shown.png").string()));
        EXPECT_EQ(0, run.exitCode) << run.output;
        EXPECT_TRUE(has(run, "(theme \"Tilt\"")) << run.output;
        auto unknown = sim(verb + " --theme 'No Such Theme' --out " + shellQuoted(file("none.png").string()));
        EXPECT_EQ(1, unknown.exitCode);
        EXPECT_TRUE(has(unknown, "no theme \"No Such Theme\"")) << unknown.output;
        EXPECT_TRUE(has(unknown, "(installed: Instant Photo, Picture Disc, Tilt); preview a theme folder with --theme-dir DIR, or install it")) << unknown.output;
    }
}

// A kept run is on the device root itself: the colour cache it wrote is
// read by the next run of the same track (a hit shows the cached colour,
// put there by hand), and its preferences stay; a run that is not kept
// leaves the root as it was.
TEST_F(ThemeAuthor, KeptRunsCarryTheColourCacheAndPreferencesOver)
{
    struct Case {
        std::string verb;
        std::string colourSetting; // the run's colours from the artwork
        std::string primaryState;
        std::string track;
    } cases[] = {
        { "lockscreen", "colourFromArtwork", "pCol", "77" },
        { "music", "MusicColourFromArtwork", "musicPCol", "78" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.verb);
        [&] {
            fs::remove(root() / colourCacheFile);
            std::string artwork = shellQuoted((root() / "var/mobile/Media/DemoArtwork/Bloom.png").string()) + ":" + c.track;
            std::string run = c.verb + " --artwork " + artwork + " --out " + shellQuoted(file("shown.png").string());
            auto scratch = sim(run + " --set " + c.colourSetting + "=true");
            ASSERT_EQ(0, scratch.exitCode) << scratch.output;
            EXPECT_FALSE(fs::exists(root() / colourCacheFile));

            auto first = sim(run + " --keep --set " + c.colourSetting + "=true");
            ASSERT_EQ(0, first.exitCode) << first.output;
            std::string cache = contents(root() / colourCacheFile);
            size_t primary = cache.find("<key>Primary</key>", cache.find("<key>" + c.track + "</key>"));
            ASSERT_NE(primary, std::string::npos) << cache;
            cache.replace(cache.find("<string>#", primary) + 8, 7, "#ff00ff");
            std::ofstream(root() / colourCacheFile, std::ios::trunc) << cache;

            // Without --set: the preference the first run kept holds.
            fs::path state = file(c.verb + ".json");
            auto second = sim(run + " --keep --state " + shellQuoted(state.string()));
            ASSERT_EQ(0, second.exitCode) << second.output;
            EXPECT_EQ((std::vector<double> { 1, 0, 1, 1 }), testing_support::Json::parseFile(state)[c.primaryState].numbers());
        }();
    }
    // Neither installs anything into the root it keeps.
    EXPECT_EQ(2, sim("lockscreen --keep --convergence").exitCode);
    EXPECT_EQ(2, sim("music --keep --pnmusica").exitCode);
    EXPECT_EQ(2, sim("lockscreen --keep --theme-dir " + shellQuoted(file("anything").string())).exitCode);
}
