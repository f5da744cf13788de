// The per-track colour cache as the Music app uses it, through the real
// host: a stored record gives its colours as they stand, a new track's
// colours are stored under its persistent ID, and artwork without an
// identifier is never stored.
#include "MusicScreen.h"
#include "library/imaging/ColourCache.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;
namespace fs = std::filesystem;
using tessaline::imaging::colourCachePath;

namespace {

// The Frame theme is the one onNowPlaying installs in the root itself, so a scenario needs no
// theme files of its own. Being const, the entries are copied for each run.
const Dictionary::Entries fromArtwork = { { "MusicSelectedTheme", String::make("Frame") }, { "MusicColourFromArtwork", Number::make(true) } };

void makeCacheFolder()
{
    // The + 1 skips the path's leading slash: joined with /, an absolute right-hand path would
    // replace the device root and the folder would be made on the host. Only the parent is made,
    // so the file itself stays absent.
    fs::create_directories((DevicePath::root() / (colourCachePath + 1)).parent_path());
}

Ref<Dictionary> record(const char* primary, const char* secondary, const char* background)
{
    return Dictionary::make({ { "Primary", String::make(primary) }, { "Secondary", String::make(secondary) }, { "Background", String::make(background) } });
}

void writeCache(Dictionary::Entries records)
{
    makeCacheFolder();
    EXPECT_TRUE(PropertyList::writeFile(colourCachePath, Dictionary::make(std::move(records))));
}

// Raw bytes rather than a parsed dictionary, so that a mere reordering or reformatting also counts
// as a change. A missing file gives a text of its own, which keeps it apart from an empty file's
// "" and lets a file's creation show up in a before-and-after comparison.
std::string cacheBytes()
{
    std::ifstream file(DevicePath::root() / (colourCachePath + 1), std::ios::binary);
    if (!file)
        return "no file";
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The written form of a colour: each channel × 255, truncated.
std::string hexOf(const Ref<Color>& colour)
{
    double r = 0, g = 0, b = 0, a = 0;
    if (!colour || !colour->getRGBA(r, g, b, a))
        return "none";
    char text[16];
    // Truncation matters: 0.5 × 255 = 127.5 becomes 7f, not 80. The channels must lie in 0 to 1,
    // or one would spill into its neighbour's bits, and %06x keeps leading zeros, so pure blue is
    // #0000ff.
    std::snprintf(text, sizeof text, "#%06x", (int(r * 255.0) << 16) | (int(g * 255.0) << 8) | int(b * 255.0));
    return text;
}

// The two failures give texts of their own, and neither equals hexOf's "none", so a missing record
// never passes for a match with a missing colour.
std::string entry(const Ref<Dictionary>& records, const std::string& key, const char* name)
{
    auto stored = records ? cast<Dictionary>(records->objectForKey(key)) : nullptr;
    return stored ? stringValue(stored->objectForKey(name)).value_or("not text") : "no record";
}

TEST(MusicColourCache, AStoredRecordGivesExactlyItsColours)
{
    ScreenOptions options;
    options.beforeBoot = [] {
        writeCache({ { "101", record("#ff0000", "#00FF00", "#ff102030") }, { "102", record("#123456", "#654321", "#abcdef") } });
    };
    auto seen = onNowPlaying(fromArtwork, [](Observations& seen) {
        std::string before = cacheBytes();
        // The halves of this artwork are (40, 30, 200) and (240, 215, 20), neither of them pure
        // red or green, so the expected colours point to the record and not to the analysis.
        driver::play(track(101, 40));
        driver::runFor(driver::settleTime);
        seen["primary"] = colourText(colour("musicPCol"));
        seen["secondary"] = colourText(colour("musicSCol"));
        seen["background"] = colourText(colour("musicBCol"));
        seen["cache untouched"] = yesNo(cacheBytes() == before);
    }, options);
    EXPECT_EQ(seen["error"], "");
    // Opaque whatever the text; an eight-digit text's leading byte is dropped.
    EXPECT_EQ(seen["primary"], "1.000 0.000 0.000 1.000");
    EXPECT_EQ(seen["secondary"], "0.000 1.000 0.000 1.000");
    // From "#ff102030" the ff goes, leaving 10, 20 and 30: 16 / 255 = 0.063, 32 / 255 = 0.125 and
    // 48 / 255 = 0.188.
    EXPECT_EQ(seen["background"], "0.063 0.125 0.188 1.000");
    EXPECT_EQ(seen["cache untouched"], "yes");
}

// The key is the persistent ID as an unsigned decimal, so IDs past the
// signed range keep their own record; the records already there stay.
TEST(MusicColourCache, ANewTracksColoursAreStoredUnderItsPersistentID)
{
    struct Case {
        uint64_t id;
        const char* key;
    };
    // Read as signed, 9223372036854775808 (2^63) would give the key -9223372036854775808, and
    // 18446744073709551614 (2^64 - 2) would give -2.
    const Case cases[] = {
        { 103, "103" },
        { 9223372036854775808ull, "9223372036854775808" },
        { 18446744073709551614ull, "18446744073709551614" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.beforeBoot = [] { writeCache({ { "102", record("#123456", "#654321", "#abcdef") } }); };
        auto seen = onNowPlaying(fromArtwork, [&c](Observations& seen) {
            driver::play(track(c.id, 40));
            driver::runFor(driver::settleTime);
            // Taken before the second play, which sets these globals again from the stored text.
            std::string primary = hexOf(colour("musicPCol"));
            std::string secondary = hexOf(colour("musicSCol"));
            std::string background = hexOf(colour("musicBCol"));
            auto records = PropertyList::readDictionary(colourCachePath);
            seen["parseable"] = yesNo(bool(records));
            seen["records"] = records ? std::to_string(records->count()) : "0";
            seen["primary stored"] = entry(records, c.key, "Primary") == primary ? "yes" : entry(records, c.key, "Primary") + " for " + primary;
            seen["secondary stored"] = entry(records, c.key, "Secondary") == secondary ? "yes" : entry(records, c.key, "Secondary") + " for " + secondary;
            seen["background stored"] = entry(records, c.key, "Background") == background ? "yes" : entry(records, c.key, "Background") + " for " + background;
            seen["written form"] = yesNo(std::regex_match(entry(records, c.key, "Primary"), std::regex("#[0-9a-f]{6}")));
            seen["other record"] = entry(records, "102", "Primary");
            // The next play of the track reads the record: the same colours,
            // now quantised to the stored text.
            driver::play(track(c.id, 40));
            driver::runFor(driver::settleTime);
            // Compared as hex because the text loses the fractions: a channel of 0.5 is stored as
            // 7f and comes back as 127 / 255 = 0.498. The last of colourText's four numbers is
            // alpha, so ending in 1.000 means the colour is opaque.
            seen["second play"] = hexOf(colour("musicPCol")) == primary && colourText(colour("musicPCol")).ends_with("1.000") ? "yes" : colourText(colour("musicPCol"));
        }, options);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["parseable"], "yes");
        EXPECT_EQ(seen["records"], "2");
        EXPECT_EQ(seen["primary stored"], "yes");
        EXPECT_EQ(seen["secondary stored"], "yes");
        EXPECT_EQ(seen["background stored"], "yes");
        EXPECT_EQ(seen["written form"], "yes");
        EXPECT_EQ(seen["other record"], "#123456");
        EXPECT_EQ(seen["second play"], "yes");
    }
}

// A fallback artwork carries no identifier: its colours are worked out each
// time and nothing reaches the cache, whether or not the file exists.
TEST(MusicColourCache, ArtworkWithoutIdentifierIsNeverStored)
{
    struct Case {
        const char* name;
        bool existingFile;
    };
    const Case cases[] = {
        { "no cache file yet", false },
        { "a cache file", true },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        // Without a file the folder is still made, so a missing folder cannot be what keeps the
        // library from writing.
        options.beforeBoot = [&c] {
            if (c.existingFile)
                writeCache({ { "102", record("#123456", "#654321", "#abcdef") } });
            else
                makeCacheFolder();
        };
        auto seen = onNowPlaying(fromArtwork, [](Observations& seen) {
            std::string before = cacheBytes();
            // 104 comes twice so that a repeat of the same track is covered as well as a change to
            // another.
            for (uint64_t id : { 104, 104, 105 }) {
                music::Track bare;
                bare.persistentID = id;
                driver::play(bare);
                driver::runFor(driver::settleTime);
            }
            seen["primary"] = colourText(colour("musicPCol"));
            seen["cache untouched"] = yesNo(cacheBytes() == before);
        }, options);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        // colourText gives "nil" for a null colour, so this shows that a colour was set although
        // nothing was stored.
        EXPECT_NE(seen["primary"], "nil");
        EXPECT_EQ(seen["cache untouched"], "yes");
    }
}

}
