// The per-track colour cache: resolution, the file it keeps, and damaged
// files and folders.
#include "ImagingTestSupport.h"
#include "WriterRace.h"

#include "library/imaging/ColourCache.h"
#include "library/imaging/ColourCacheFile.h"
#include "library/imaging/ColourCacheMemory.h"
#include "library/core/Globals.h"
#include "library/core/TrackIdentifier.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Association.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using namespace tessaline::imaging;
using namespace imaging_tests;

namespace {

constexpr const char* cacheFolder = "/Library/Application Support/Tessaline/Cache";

// Two artworks whose analyses differ, and whose exact colours are not whole
// multiples of 1/255, so a colour read back from a record shows it.
constexpr PremultipliedRgba darkBlue { 0x20, 0x30, 0x80, 255 }; // background (2, 3, 8)/16, white text
constexpr PremultipliedRgba lightSand { 0xe0, 0xd0, 0xc0, 255 }; // background (14, 13, 12)/16, black text

class ColourCacheTest : public ImagingTest {
protected:
    ColourCacheTest() { std::filesystem::create_directories(m_root.hostPath(cacheFolder)); }

    Ref<Image> solidArtwork(PremultipliedRgba pixel) { return solidImage(6, 6, pixel); }

    std::filesystem::path cacheFile() const { return m_root.hostPath(colourCachePath); }

    std::string cacheText() const
    {
        std::ifstream in(cacheFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void writeCache(std::string_view text) const { m_root.writeFile(colourCachePath, text); }

    Ref<Dictionary> recordOf(const std::string& identifier) const
    {
        auto file = PropertyList::readDictionary(colourCachePath);
        return file ? cast<Dictionary>(file->objectForKey(identifier)) : nullptr;
    }

    // The file as the cache reads it; nothing when it is not whole.
    std::optional<ColourRecords> cacheRecords() const
    {
        std::string text = cacheText();
        return ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    std::vector<std::string> cacheFolderEntries() const
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(m_root.hostPath(cacheFolder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Stores a record for each identifier, as a track change with artwork
    // that has no record does.
    void storeTracks(const std::string& prefix, int count)
    {
        for (int i = 0; i < count; ++i)
            resolveArtworkColours(solidArtwork(darkBlue), String::make(prefix + std::to_string(i)), ColourSource::RecordFirst);
    }
};

void expectDarkBlueAnalysis(const ArtworkColours& colours)
{
    expectColour(colours.background, 2 / 16.0, 3 / 16.0, 8 / 16.0, 1);
    expectColour(colours.primary, 1, 1, 1, 1);
    expectColour(colours.secondary, 1, 1, 1, 1);
}

void expectLightSandAnalysis(const ArtworkColours& colours)
{
    expectColour(colours.background, 14 / 16.0, 13 / 16.0, 12 / 16.0, 1);
    expectColour(colours.primary, 0, 0, 0, 1);
    expectColour(colours.secondary, 0, 0, 0, 1);
}

// Dark blue's record read back: each channel truncated to 8 bits.
void expectDarkBlueRecord(const ArtworkColours& colours)
{
    expectColour(colours.background, 31 / 255.0, 47 / 255.0, 127 / 255.0, 1);
    expectColour(colours.primary, 1, 1, 1, 1);
    expectColour(colours.secondary, 1, 1, 1, 1);
}

std::string plistWith(std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + std::string(body) + "\n</plist>\n";
}

TEST_F(ColourCacheTest, SecondResolutionReadsTheRecord)
{
    expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst));
    auto record = recordOf("42");
    ASSERT_TRUE(record);
    EXPECT_EQ(stringValue(record->objectForKey("Primary")), "#ffffff");
    EXPECT_EQ(stringValue(record->objectForKey("Secondary")), "#ffffff");
    EXPECT_EQ(stringValue(record->objectForKey("Background")), "#1f2f7f");

    // Another image of the same track: its record answers, no analysis runs.
    std::string before = cacheText();
    expectDarkBlueRecord(resolveArtworkColours(solidArtwork(lightSand), String::make("42"), ColourSource::RecordFirst));
    EXPECT_EQ(cacheText(), before);
}

// The carrier lives as long as the process; an artwork only as long as it is
// shown, and its identifier must not outlive it.
TEST_F(ColourCacheTest, AnArtworksIdentifierGoesWithTheArtwork)
{
    auto image = solidArtwork(darkBlue);
    tessaline::core::setTrackIdentifierForImage(image, String::make("42"));
    uint64_t identity = image->identity();
    tessaline::core::setTrackIdentifierForImage(image, String::make("43"));
    ASSERT_EQ(stringValue(objc_getAssociatedObject(IDNumberObject, identity)), "43");
    image = nullptr;
    EXPECT_FALSE(objc_getAssociatedObject(IDNumberObject, identity));
}

TEST_F(ColourCacheTest, NumberIdentifiersAreKeyedByTheirText)
{
    resolveArtworkColours(solidArtwork(darkBlue), Number::make(int64_t(9007199254740993)), ColourSource::RecordFirst);
    EXPECT_TRUE(recordOf("9007199254740993"));
}

TEST_F(ColourCacheTest, NoIdentifierAnalysesEveryTimeAndNeverWrites)
{
    expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), nullptr, ColourSource::RecordFirst));
    EXPECT_FALSE(std::filesystem::exists(cacheFile()));

    resolveArtworkColours(solidArtwork(darkBlue), String::make("7"), ColourSource::RecordFirst);
    std::string before = cacheText();
    expectLightSandAnalysis(resolveArtworkColours(solidArtwork(lightSand), nullptr, ColourSource::RecordFirst));
    EXPECT_EQ(cacheText(), before);
}

TEST_F(ColourCacheTest, AnalysisReplacesTheRecord)
{
    resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
    expectLightSandAnalysis(resolveArtworkColours(solidArtwork(lightSand), String::make("42"), ColourSource::Analysis));
    EXPECT_EQ(stringValue(recordOf("42")->objectForKey("Background")), "#dfcfbf");

    // The next resolution from the record reads the new one.
    auto colours = resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
    expectColour(colours.background, 0xdf / 255.0, 0xcf / 255.0, 0xbf / 255.0, 1);
}

// A file the cache cannot read may still be what a user has (a record edited
// by hand past a limit, a file it shares through a link): it is never
// replaced, and while it is in place every track is analysed, as without a
// cache.
TEST_F(ColourCacheTest, FilesTheReaderRefusesAreLeftAsTheyWere)
{
    constexpr const char* elsewhere = "/var/mobile/Media/colours.plist";
    std::string readable = plistWith("<dict><key>42</key><dict><key>Background</key><string>#ff0000</string>"
                                     "<key>Primary</key><string>#000000</string><key>Secondary</key><string>#000000</string></dict></dict>");
    std::string history = "<array>";
    for (int i = 0; i < 40000; ++i)
        history += "<integer>" + std::to_string(i) + "</integer>";
    history += "</array>";
    std::string tooLong = readable + std::string(ColourCacheFile::limits.fileBytes + 1 - readable.size(), ' ');
    struct Case {
        const char* name;
        std::string contents;
        enum { File, Link, Fifo } kind;
    } cases[] = {
        { "garbage", "\x01\x02 this is no property list <dict>", Case::File },
        { "truncated", plistWith("<dict><key>42</key><dict><key>Primary</key><string>#ff"), Case::File },
        { "array at the top", plistWith("<array><string>#ffffff</string></array>"), Case::File },
        { "string at the top", plistWith("<string>42</string>"), Case::File },
        { "empty file", "", Case::File },
        { "longer than the reader takes", tooLong, Case::File },
        { "an entry past the kept objects", plistWith("<dict><key>9</key><dict><key>History</key>" + history + "<key>Primary</key><string>#010203</string></dict></dict>"), Case::File },
        { "a link to a readable file", readable, Case::Link },
        { "a FIFO", "", Case::Fifo },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(cacheFile());
        std::filesystem::remove(m_root.hostPath(elsewhere));
        if (c.kind == Case::File)
            writeCache(c.contents);
        if (c.kind == Case::Link) {
            m_root.writeFile(elsewhere, c.contents);
            std::filesystem::create_symlink(elsewhere, cacheFile());
        }
        if (c.kind == Case::Fifo) {
            ASSERT_EQ(mkfifo(cacheFile().c_str(), 0644), 0);
        }
        auto entriesBefore = cacheFolderEntries();

        EXPECT_EQ(ColourCacheMemory().store("42", { "#010101", "#020202", "#030303" }), CacheStore::FileRefused);
        expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst));
        expectLightSandAnalysis(resolveArtworkColours(solidArtwork(lightSand), String::make("42"), ColourSource::RecordFirst));

        EXPECT_EQ(cacheFolderEntries(), entriesBefore) << "nothing was made beside it";
        if (c.kind == Case::File) {
            EXPECT_TRUE(cacheText() == c.contents) << "the file was changed";
        }
        if (c.kind == Case::Link) {
            ASSERT_TRUE(std::filesystem::is_symlink(cacheFile()));
            EXPECT_EQ(std::filesystem::read_symlink(cacheFile()), elsewhere);
            std::ifstream in(m_root.hostPath(elsewhere), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.contents) << "written through the link";
        }
        if (c.kind == Case::Fifo) {
            EXPECT_TRUE(std::filesystem::is_fifo(cacheFile()));
        }
    }

    // Once it is gone, the cache works again.
    std::filesystem::remove(cacheFile());
    EXPECT_EQ(ColourCacheMemory().store("42", { "#010101", "#020202", "#030303" }), CacheStore::Stored);
    auto colours = resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
    expectColour(colours.background, 3 / 255.0, 3 / 255.0, 3 / 255.0, 1);
}

// Where nothing can be written, nothing counts as stored, and the next
// resolution analyses again.
TEST_F(ColourCacheTest, AStoreThatCannotWriteSaysSo)
{
    EXPECT_EQ(ColourCacheMemory().store("1", { "#010101", "#020202", "#030303" }), CacheStore::Stored);
    std::filesystem::remove_all(m_root.hostPath(cacheFolder));
    EXPECT_EQ(ColourCacheMemory().store("1", { "#010101", "#020202", "#030303" }), CacheStore::NotWritten) << "no folder";
    m_root.writeFile(cacheFolder, "a file where the folder belongs");
    EXPECT_EQ(ColourCacheMemory().store("1", { "#010101", "#020202", "#030303" }), CacheStore::NotWritten) << "a file in place of the folder";
    for (PremultipliedRgba pixel : { darkBlue, darkBlue })
        expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(pixel), String::make("42"), ColourSource::RecordFirst));
    std::ifstream in(m_root.hostPath(cacheFolder), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a file where the folder belongs");
}

// Years of listening: a file as the cache leaves it after about 200,000
// tracks, played in the order of their numbers, holds as many as its reader
// takes. The next store makes room by dropping the least recently used,
// and the file stays readable.
TEST_F(ColourCacheTest, AFullCacheDropsTheLeastRecentlyUsedAndStaysReadable)
{
    constexpr int lastTrack = 200000;
    ColourRecord colours { "#010203", "#040506", "#070809" };
    auto fileOf = [&](int first) {
        return *ColourCacheFile::toXML([&](const ColourCacheFile::EntryVisitor& visit) {
            for (int track = first; track < lastTrack; ++track)
                visit("track " + std::to_string(track), colours);
        });
    };
    // As many of the latest tracks as the reader takes.
    size_t perRecord = fileOf(lastTrack - 1000).size() / 1000 + 1;
    int first = lastTrack - int(ColourCacheFile::limits.fileBytes / perRecord);
    std::string full = fileOf(first);
    ASSERT_LE(full.size(), ColourCacheFile::limits.fileBytes);
    ASSERT_GT(full.size(), ColourCacheMemory::trimAbove.bytes);
    writeCache(full);
    std::string oldest = "track " + std::to_string(first);
    std::string nextOldest = "track " + std::to_string(first + 1);

    // The oldest comes up again: it is used now, though not written yet.
    auto colours0 = resolveArtworkColours(solidArtwork(darkBlue), String::make(oldest), ColourSource::RecordFirst);
    expectColour(colours0.background, 7 / 255.0, 8 / 255.0, 9 / 255.0, 1);
    std::string latest = "track " + std::to_string(lastTrack);
    expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make(latest), ColourSource::RecordFirst));

    std::string text = cacheText();
    EXPECT_LE(text.size(), ColourCacheMemory::trimAbove.bytes);
    EXPECT_GE(text.size(), ColourCacheMemory::trimTo.bytes * 9 / 10) << "no more went than makes room";
    auto inOrder = ColourCacheFile::parseInOrder(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_TRUE(inOrder) << "the reader refuses what was written";
    std::set<std::string> records;
    for (auto& [identifier, entry] : *inOrder)
        records.insert(identifier);
    EXPECT_TRUE(records.count(latest)) << "the record just stored";
    EXPECT_TRUE(records.count(oldest)) << "used since it was written";
    EXPECT_FALSE(records.count(nextOldest)) << "the least recently used goes first";
    EXPECT_TRUE(records.count("track " + std::to_string(lastTrack - 1)));
    // Every track it keeps is one of the latest.
    size_t keptFromTheEnd = 0;
    while (records.count("track " + std::to_string(lastTrack - 1 - int(keptFromTheEnd))))
        ++keptFromTheEnd;
    EXPECT_EQ(keptFromTheEnd + 2, records.size());

    // The file carries the order to every process that reads it next: least
    // recently used first, the two just used last.
    ASSERT_GE(inOrder->size(), 2u);
    EXPECT_EQ(inOrder->front().first, "track " + std::to_string(lastTrack - int(keptFromTheEnd)));
    EXPECT_EQ((*inOrder)[inOrder->size() - 2].first, oldest);
    EXPECT_EQ(inOrder->back().first, latest);
}

// A store joins the entries' texts kept from earlier writes: the file must be
// exactly what the whole-file writer writes for the same entries in the same
// order, after new records, hits, records analysed again and entries of
// another version alike.
TEST_F(ColourCacheTest, StoresWriteTheFileAsTheWholeFileWriterWould)
{
    writeCache(plistWith("<dict><key>kept</key><dict><key>History</key><array><integer>3</integer></array><key>Primary</key><string>#ffffff</string></dict>"
                         "<key>old</key><dict><key>Background</key><string>#101010</string><key>Primary</key><string>#202020</string><key>Secondary</key><string>#303030</string></dict></dict>"));
    auto expectCanonical = [&](const char* after) {
        std::string text = cacheText();
        auto inOrder = ColourCacheFile::parseInOrder(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(inOrder) << after;
        auto whole = ColourCacheFile::toXML([&](const ColourCacheFile::EntryVisitor& visit) {
            for (auto& [identifier, entry] : *inOrder)
                visit(identifier, entry);
        });
        EXPECT_EQ(text, whole.value_or("(no document)")) << after;
    };
    storeTracks("new ", 3);
    expectCanonical("new records");
    resolveArtworkColours(solidArtwork(darkBlue), String::make("old"), ColourSource::RecordFirst);
    resolveArtworkColours(solidArtwork(lightSand), String::make("new 0"), ColourSource::Analysis);
    expectCanonical("a hit, then a record analysed again");
    auto records = *cacheRecords();
    records.insert_or_assign("new 1", ColourRecord { "#abcdef", "#abcdef", "#abcdef" });
    records.insert_or_assign("theirs", ColourRecord { "#000001", "#000002", "#000003" });
    writeCache(*ColourCacheFile::toXML(records));
    storeTracks("after ", 1);
    expectCanonical("another writer's version merged");
    EXPECT_EQ(cacheRecords()->count("theirs"), 1u);
}

// A store copies the file's text it wrote before and puts what moved at the
// end: every entry stays in the file once, least recently used first, through
// hits, new records and a record analysed again.
TEST_F(ColourCacheTest, EachEntryStaysOnceInTheOrderOfUse)
{
    auto identifiersInFile = [&] {
        std::string text = cacheText();
        auto inOrder = ColourCacheFile::parseInOrder(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        std::string listed;
        for (auto& [identifier, entry] : inOrder.value_or(ColourEntries {}))
            listed += identifier + " ";
        return listed;
    };
    auto use = [&](const char* identifier, PremultipliedRgba pixel = darkBlue, bool analyseAgain = false) {
        resolveArtworkColours(solidArtwork(pixel), String::make(identifier), analyseAgain ? ColourSource::Analysis : ColourSource::RecordFirst);
    };
    for (const char* identifier : { "a", "b", "c", "d", "e" })
        use(identifier);
    EXPECT_EQ(identifiersInFile(), "a b c d e ");
    use("b");
    use("d");
    use("f");
    EXPECT_EQ(identifiersInFile(), "a c e b d f ") << "hits reach the file with the next store";
    use("c", lightSand, true);
    EXPECT_EQ(identifiersInFile(), "a e b d f c ");
    use("a");
    use("g");
    use("e");
    use("h");
    EXPECT_EQ(identifiersInFile(), "b d f c a g e h ");
    auto records = cacheRecords();
    ASSERT_TRUE(records);
    EXPECT_TRUE(ColourCacheFile::coloursOf(records->at("c")) != ColourCacheFile::coloursOf(records->at("a"))) << "c's record is its second analysis";
}

// Each version another writer leaves is within the reader's bounds, but
// what this process holds of two of them together may not be: kept values
// beyond the bound go, the least recently used first.
TEST_F(ColourCacheTest, KeptValuesOfTwoVersionsTogetherStayWithinTheReadersBound)
{
    auto versionWith = [](const std::string& identifier) {
        std::string array = "<array>";
        for (size_t i = 1; i < ColourCacheFile::keptObjectsLimit * 2 / 3; ++i)
            array += "<true/>";
        return plistWith("<dict><key>" + identifier + "</key>" + array + "</array></dict>");
    };
    writeCache(versionWith("older"));
    expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make("1"), ColourSource::RecordFirst));
    ASSERT_TRUE(cacheRecords() && cacheRecords()->count("older"));
    // Another process writes its own whole file, by rename.
    std::string theirs = versionWith("newer");
    m_root.writeFile(std::string(cacheFolder) + "/theirs", theirs);
    std::filesystem::rename(m_root.hostPath(std::string(cacheFolder) + "/theirs"), cacheFile());

    expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make("2"), ColourSource::RecordFirst));
    auto records = cacheRecords();
    ASSERT_TRUE(records) << "the reader refuses what was written";
    EXPECT_TRUE(records->count("newer"));
    EXPECT_FALSE(records->count("older"));
    EXPECT_TRUE(records->count("1"));
    EXPECT_TRUE(records->count("2"));
}

TEST_F(ColourCacheTest, BadRecordsAreAnalysedAgainAndReplaced)
{
    const char* good = "<key>other</key><dict><key>Primary</key><string>#010203</string>"
                       "<key>Secondary</key><string>#040506</string><key>Background</key><string>#070809</string></dict>";
    struct Case {
        const char* name;
        const char* record;
    } cases[] = {
        { "non-string entry", "<dict><key>Primary</key><integer>16777215</integer><key>Secondary</key><string>#ffffff</string><key>Background</key><string>#000000</string></dict>" },
        { "nested entry", "<dict><key>Primary</key><dict/><key>Secondary</key><string>#ffffff</string><key>Background</key><string>#000000</string></dict>" },
        { "record not a dictionary", "<string>#ffffff</string>" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCache(plistWith(std::string("<dict>") + good + "<key>42</key>" + c.record + "</dict>"));
        expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst));
        EXPECT_EQ(stringValue(recordOf("42")->objectForKey("Primary")), "#ffffff");
        EXPECT_EQ(stringValue(recordOf("42")->objectForKey("Background")), "#1f2f7f");
        EXPECT_EQ(stringValue(recordOf("other")->objectForKey("Background")), "#070809") << "good records are kept";
    }
}

TEST_F(ColourCacheTest, MissingEntriesReadAsClear)
{
    writeCache(plistWith("<dict><key>42</key><dict><key>Primary</key><string>#336699</string></dict></dict>"));
    std::string before = cacheText();
    auto colours = resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
    expectColour(colours.primary, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1);
    expectColour(colours.secondary, 0, 0, 0, 0);
    expectColour(colours.background, 0, 0, 0, 0);
    EXPECT_EQ(cacheText(), before);
}

TEST_F(ColourCacheTest, MissingFolderCachesNothing)
{
    std::filesystem::remove_all(m_root.hostPath("/Library/Application Support/Tessaline"));
    for (PremultipliedRgba pixel : { darkBlue, darkBlue }) {
        // Analysed both times: nothing could be kept.
        expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(pixel), String::make("42"), ColourSource::RecordFirst));
        EXPECT_FALSE(std::filesystem::exists(m_root.hostPath(cacheFolder))) << "the folder is never made";
    }
}

TEST_F(ColourCacheTest, CacheFolderLinkedOutOfTheRootIsNotWrittenThrough)
{
    std::string outside = (std::filesystem::temp_directory_path() / "tessaline-outside-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(outside.data()));
    std::string up;
    for (int i = 0; i < 32; ++i)
        up += "../";
    for (auto& target : { outside, up + outside.substr(1) }) {
        std::filesystem::remove_all(m_root.hostPath(cacheFolder));
        std::filesystem::create_symlink(target, m_root.hostPath(cacheFolder));
        for (PremultipliedRgba pixel : { darkBlue, darkBlue })
            expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(pixel), String::make("42"), ColourSource::RecordFirst));
        EXPECT_TRUE(std::filesystem::is_empty(outside)) << target;
    }
    std::filesystem::remove_all(outside);
}

// A folder that cannot be written to. The superuser writes anywhere, so the
// check runs in a child that drops to an ordinary user when it is one.
TEST_F(ColourCacheTest, ReadOnlyFolderCachesNothing)
{
    // Forked in place, so that the child works on this test's device root.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (auto& folder : { m_root.path(), m_root.hostPath("/Library"), m_root.hostPath("/Library/Application Support"),
             m_root.hostPath("/Library/Application Support/Tessaline") })
        chmod(folder.c_str(), 0755);
    chmod(m_root.hostPath(cacheFolder).c_str(), 0555);
    auto check = [this] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            std::_Exit(3);
        if (ColourCacheMemory().store("42", { "#010101", "#020202", "#030303" }) != CacheStore::NotWritten)
            std::_Exit(2);
        auto first = resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
        auto second = resolveArtworkColours(solidArtwork(lightSand), String::make("42"), ColourSource::RecordFirst);
        bool analysedBoth = colorsEqual(first.background, Color::rgba(2 / 16.0, 3 / 16.0, 8 / 16.0, 1))
            && colorsEqual(second.background, Color::rgba(14 / 16.0, 13 / 16.0, 12 / 16.0, 1));
        std::_Exit(analysedBoth && !std::filesystem::exists(cacheFile()) ? 0 : 1);
    };
    EXPECT_EXIT(check(), testing::ExitedWithCode(0), "");
    chmod(m_root.hostPath(cacheFolder).c_str(), 0755);
}

// A file that is there but cannot be opened (another user's, mode 000) is
// refused like a damaged one, in a folder the store could write to.
TEST_F(ColourCacheTest, AFileItCannotOpenIsLeftAsItWas)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    for (auto& folder : { m_root.path(), m_root.hostPath("/Library"), m_root.hostPath("/Library/Application Support"),
             m_root.hostPath("/Library/Application Support/Tessaline") })
        chmod(folder.c_str(), 0755);
    chmod(m_root.hostPath(cacheFolder).c_str(), 0777);
    std::string theirs = plistWith("<dict><key>7</key><dict><key>Primary</key><string>#010203</string></dict></dict>");
    writeCache(theirs);
    chmod(cacheFile().c_str(), 0);
    auto check = [this] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            std::_Exit(3);
        if (ColourCacheMemory().store("42", { "#010101", "#020202", "#030303" }) != CacheStore::FileRefused)
            std::_Exit(2);
        auto first = resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
        std::_Exit(colorsEqual(first.background, Color::rgba(2 / 16.0, 3 / 16.0, 8 / 16.0, 1)) ? 0 : 1);
    };
    EXPECT_EXIT(check(), testing::ExitedWithCode(0), "");
    chmod(cacheFile().c_str(), 0644);
    EXPECT_EQ(cacheText(), theirs);
    EXPECT_EQ(cacheFolderEntries(), std::vector<std::string> { "colours.plist" });
}

TEST_F(ColourCacheTest, FileReplacedByAnotherWriterIsReadAgain)
{
    resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
    expectDarkBlueRecord(resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst));

    // The other process writes its own whole file, as it does, by rename.
    auto theirs = Dictionary::make({ { "42", Dictionary::make({
                                                 { "Primary", String::make("#000000") },
                                                 { "Secondary", String::make("#000000") },
                                                 { "Background", String::make("#ff0000") },
                                             }) } });
    ASSERT_TRUE(PropertyList::writeFile(colourCachePath, theirs));
    auto colours = resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
    expectColour(colours.background, 1, 0, 0, 1);
    expectColour(colours.primary, 0, 0, 0, 1);

    // Deleted: every track is new again.
    std::filesystem::remove(cacheFile());
    expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst));
}

TEST_F(ColourCacheTest, WrittenFileReadsInLibplistAndPlistlib)
{
    const std::string identifiers[] = { "1", "a&b<c>d", "]]>", "Ünïcødé ✓", " padded ", "line\nbreak", "carriage\rreturn" };
    for (auto& identifier : identifiers)
        resolveArtworkColours(solidArtwork(darkBlue), String::make(identifier), ColourSource::RecordFirst);
    // XML cannot carry these; they are analysed but never stored.
    for (const char* identifier : { "bell\x07", "\xf5\x80\x80\x80", "lead \xfe", "\xf8\x88\x80\x80\x80", "\xc0\xaf" })
        expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make(identifier), ColourSource::RecordFirst));

    auto file = PropertyList::readDictionary(colourCachePath);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->count(), std::size(identifiers));
    for (auto& identifier : identifiers) {
        SCOPED_TRACE(identifier);
        [&] {
            auto record = recordOf(identifier);
            ASSERT_TRUE(record) << identifier;
            EXPECT_EQ(stringValue(record->objectForKey("Background")), "#1f2f7f");
        }();
    }

    ASSERT_EQ(access("/usr/bin/python3", X_OK), 0) << "the system's python3 reads the file with plistlib";
    std::string command = "/usr/bin/python3 -c 'import plistlib, sys\n"
                          "d = plistlib.load(open(sys.argv[1], \"rb\"))\n"
                          "for k in sorted(d):\n"
                          "    r = d[k]\n"
                          "    assert sorted(r) == [\"Background\", \"Primary\", \"Secondary\"] and all(isinstance(v, str) for v in r.values())\n"
                          "    print(k.encode(\"unicode_escape\").decode(\"ascii\"), r[\"Background\"])' '"
        + cacheFile().string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[256];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output,
        " padded  #1f2f7f\n1 #1f2f7f\n]]> #1f2f7f\na&b<c>d #1f2f7f\ncarriage\\rreturn #1f2f7f\nline\\nbreak #1f2f7f\n\\xdcn\\xefc\\xf8d\\xe9 \\u2713 #1f2f7f\n");
}

// Another version of the library, or another program, may keep more in the
// file than this one reads; a write leaves all of it as it was.
TEST_F(ColourCacheTest, EntriesItDoesNotUseAreWrittenBackAsTheyWere)
{
    writeCache(plistWith("<dict>"
                         "<key>array</key><array><string>#ffffff</string><true/></array>"
                         "<key>extra</key><dict><key>Background</key><string>#010203</string><key>Detail</key>"
                         "<array><real>0.25</real><date>1900-01-01T00:00:00Z</date><data>AAEC</data><dict/></array>"
                         "<key>Primary</key><string>#040506</string><key>Secondary</key><string>#070809</string></dict>"
                         "<key>integer entry</key><dict><key>Primary</key><integer>16777215</integer></dict>"
                         "<key>number</key><integer>-7</integer>"
                         "</dict>"));
    auto before = PropertyList::readDictionary(colourCachePath);
    ASSERT_TRUE(before);

    // A record with a key more is a record: its colours answer.
    std::string text = cacheText();
    auto colours = resolveArtworkColours(solidArtwork(darkBlue), String::make("extra"), ColourSource::RecordFirst);
    expectColour(colours.background, 1 / 255.0, 2 / 255.0, 3 / 255.0, 1);
    EXPECT_EQ(cacheText(), text);

    resolveArtworkColours(solidArtwork(darkBlue), String::make("42"), ColourSource::RecordFirst);
    auto after = PropertyList::readDictionary(colourCachePath);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->count(), before->count() + 1);
    for (auto& [identifier, value] : before->entries())
        EXPECT_EQ(PropertyList::toXML(after->objectForKey(identifier)), PropertyList::toXML(value)) << identifier;

    // An entry whose colours are not strings gives none: it is analysed and
    // replaced, as a damaged record is.
    expectDarkBlueAnalysis(resolveArtworkColours(solidArtwork(darkBlue), String::make("integer entry"), ColourSource::RecordFirst));
    EXPECT_EQ(stringValue(recordOf("integer entry")->objectForKey("Primary")), "#ffffff");
    EXPECT_TRUE(cast<Array>(PropertyList::readDictionary(colourCachePath)->objectForKey("array")));
}

// The lock screen and the Music app store at the same time, without a lock:
// two real processes each store 1,000 new tracks while a third reads every
// version it can catch.
TEST_F(ColourCacheTest, TwoProcessesStoringAtOnceLoseNoRecord)
{
    constexpr int tracks = 1000;
    const char* prefixes[] = { "lock screen ", "music " };
    auto race = testing_support::raceTwoWritersAgainstAReader([&](int writer) { storeTracks(prefixes[writer], tracks); },
        [&]() -> std::optional<bool> {
            std::ifstream in(cacheFile(), std::ios::binary);
            if (!in)
                return std::nullopt;
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size()).has_value();
        });
    EXPECT_TRUE(race.writersSucceeded);

    auto records = cacheRecords();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), size_t(2 * tracks));
    for (const char* prefix : prefixes) {
        for (int i = 0; i < tracks; ++i)
            EXPECT_TRUE(records->count(prefix + std::to_string(i))) << prefix << i;
    }
    EXPECT_GT(race.versionsRead, 0) << "the reader saw versions";
    EXPECT_EQ(race.versionsBroken, 0) << "versions that were not whole, of " << race.versionsRead;
    EXPECT_EQ(cacheFolderEntries(), std::vector<std::string> { "colours.plist" });
}

// What writers that died left beside the file: whole files are merged (they
// may hold a record nothing else does), and all go with the next write;
// those of a writer still alive stay.
TEST_F(ColourCacheTest, TemporariesOfDeadWritersAreMergedAndRemoved)
{
    storeTracks("track ", 2);
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    std::string dead = std::string(cacheFolder) + "/.colours.plist." + std::to_string(child);
    std::string alive = std::string(cacheFolder) + "/.colours.plist." + std::to_string(getppid()) + ".Zz09Zz";
    ColourRecords leftover { { "ghost", ColourRecord { "#111111", "#222222", "#333333" } }, { "track 0", ColourRecord { "#000000", "#000000", "#000000" } } };
    std::string whole = *ColourCacheFile::toXML(leftover);
    m_root.writeFile(dead + ".whole1", whole);
    m_root.writeFile(dead + ".cutoff", whole.substr(0, whole.size() / 2));
    m_root.writeFile(alive, whole);

    storeTracks("new ", 1);
    auto records = cacheRecords();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), 4u);
    EXPECT_TRUE(records->count("ghost"));
    EXPECT_EQ(std::get<ColourRecord>(records->at("track 0")).background, "#1f2f7f") << "the file's own record is newer";
    EXPECT_EQ(cacheFolderEntries(), (std::vector<std::string> { std::filesystem::path(alive).filename().string(), "colours.plist" }));
}

// Writers killed at any moment of a write (a cache of a few thousand records
// takes long enough to write to be caught in it): nothing they leave
// outlives the next write, and the file stays whole.
TEST_F(ColourCacheTest, WritersKilledMidWriteLeaveNothingBehind)
{
    ColourRecords records;
    for (int i = 0; i < 5000; ++i)
        records.emplace("kept " + std::to_string(i), ColourRecord { "#010203", "#040506", "#070809" });
    writeCache(*ColourCacheFile::toXML(records));

    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        pid_t child = fork();
        if (child == 0) {
            storeTracks("round " + std::to_string(round) + " ", 1000000);
            _exit(0);
        }
        usleep(2000 + random() % 8000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    storeTracks("after ", 1);
    EXPECT_EQ(cacheFolderEntries(), std::vector<std::string> { "colours.plist" });
    auto file = cacheRecords();
    ASSERT_TRUE(file);
    for (int i = 0; i < 5000; ++i)
        EXPECT_TRUE(file->count("kept " + std::to_string(i))) << i;
    EXPECT_TRUE(file->count("after 0"));
}

}

namespace {

std::optional<ColourRecords> parseCache(const std::string& text)
{
    return ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(ColourCacheFileLimits, KeptObjectsAtTheLimitAndOnePast)
{
    // A record costs nothing against the limit; an entry kept only to be
    // written back costs its objects: an array and what it holds.
    auto file = [](size_t kept) {
        std::string array = "<array>";
        for (size_t i = 1; i < kept; ++i)
            array += "<true/>";
        return plistWith("<dict><key>1</key><dict><key>Primary</key><string>#010203</string></dict><key>kept</key>" + array + "</array></dict>");
    };
    auto atLimit = parseCache(file(ColourCacheFile::keptObjectsLimit));
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->size(), 2u);
    EXPECT_FALSE(parseCache(file(ColourCacheFile::keptObjectsLimit + 1)));
}

TEST(ColourCacheFileLimits, FileLengthAtTheLimitAndOnePast)
{
    std::string file = plistWith("<dict><key>1</key><dict><key>Primary</key><string>#010203</string></dict></dict>");
    file += std::string(ColourCacheFile::limits.fileBytes - file.size(), ' ');
    EXPECT_TRUE(parseCache(file));
    file += ' ';
    EXPECT_FALSE(parseCache(file));
}

}
