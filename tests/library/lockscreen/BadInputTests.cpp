// What the outside world can hand the lock screen: broken artwork, now-playing
// information of the wrong shape, a host missing parts, preferences of the
// wrong types. Nothing crashes, each step falls back, and the colour cache
// file is never damaged.
#include "LockScreenDevice.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/foundation/DevicePath.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace lockscreen_tests;
namespace driver = springboard::LockScreenDriver;

namespace {

const std::string placeholder = "64x64@1 #5a5a5aff";

// A cache file of other tracks, there before the lock screen runs.
const char* earlierCache = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>900</key><dict><key>Background</key><string>#010203</string><key>Primary</key><string>#aabbcc</string>"
                           "<key>Secondary</key><string>#ddeeff</string></dict></dict></plist>\n";

// Keeps the first half of an encoded file, so the header is intact and the picture data stops
// midway. The bytes come in by value, so the caller's copy keeps its length.
std::vector<uint8_t> truncated(std::vector<uint8_t> bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// Computes the checksum that PNG chunks carry, bit by bit with the reflected polynomial
// 0xedb88320. The register starts as all ones and is inverted at the end; without both steps the
// result would not match what a PNG decoder expects.
uint32_t crc32(const uint8_t* bytes, size_t length)
{
    uint32_t crc = 0xffffffff;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        // Both uses of crc read the value from before the shift. 0 - (crc & 1) is all ones when
        // the low bit is set and zero otherwise, so the polynomial is mixed in exactly when a 1 is
        // shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A well-formed PNG header (its checksum right) claiming 100000 × 100000
// pixels.
std::vector<uint8_t> pngBomb()
{
    auto bytes = pngArtwork(16, 3);
    // PNG stores numbers with the high byte first: 100000 is 0x000186a0 and is written as 00 01 86
    // a0.
    auto put = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    // The 8-byte signature, the 4-byte chunk length and the 4-byte type IHDR come first, which
    // puts the width at 16 and the height at 20.
    put(16, 100000);
    put(20, 100000);
    // The checksum covers the type and the 13 header bytes, 17 in all from offset 12, and is
    // stored right behind them at 29. It has to be computed after both sizes are written, or the
    // decoder could refuse the file for its checksum and the size would go untested.
    put(29, crc32(bytes.data() + 12, 17));
    return bytes;
}

// A JPEG whose frame header claims 65000 × 65000 pixels.
std::vector<uint8_t> jpegBomb()
{
    auto bytes = jpegArtwork(16, 3);
    // The bound i + 8 < size keeps the four writes below inside the buffer.
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        // 0xffc0 starts a baseline frame header and 0xffc2 a progressive one. Two length bytes and
        // one precision byte follow, so the height is at i + 5 and the width at i + 7, high byte
        // first: 0xfde8 is 65000.
        if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2)) {
            bytes[i + 5] = 0xfd;
            bytes[i + 6] = 0xe8;
            bytes[i + 7] = 0xfd;
            bytes[i + 8] = 0xe8;
            break;
        }
    }
    return bytes;
}

// Starts from the information of a track without artwork or identifier and sets the two keys
// directly. That way an object of any class can stand under them, which going through track would
// not allow.
Ref<Dictionary> information(Id artworkData, Id identifier)
{
    auto info = driver::nowPlayingInfo(track(std::nullopt, std::nullopt));
    info->setObject("artworkData", std::move(artworkData));
    info->setObject("uniqueIdentifier", std::move(identifier));
    return info;
}

// The set-up shared by three of the tests: a theme with a placeholder, colours taken from the
// artwork, which is what fills the cache file, and the artwork backdrop. Tests change single
// preferences on the copy they get.
DeviceSetup cachedTheme()
{
    DeviceSetup setup;
    setup.preferences = { { "SelectedTheme", String::make("Frame") }, { "colourFromArtwork", Number::make(true) }, { "ArtworkBG", Number::make(true) } };
    return setup;
}

}

// Each case gets its own run: a cache file with a foreign record is laid down, a good track is
// played, then the bad information is delivered. What is shown and what the file holds are read
// afterwards, so damage from the last step can be told from the earlier writes.
TEST(BadInput, BrokenArtworkAndWrongTypesShowThePlaceholderAndLeaveTheCacheAlone)
{
    struct Case {
        const char* what;
        // A function rather than an object, so the information is built inside the run that
        // delivers it and not while the table is set up.
        std::function<Id()> info;
        std::string artwork;
    };
    const Case cases[] = {
        { "garbage", [] { return Id(information(Data::make({ 'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e' }), Number::make(int64_t(21)))); }, placeholder },
        { "a truncated JPEG", [] { return Id(information(Data::make(truncated(jpegArtwork(300, 2))), Number::make(int64_t(21)))); }, placeholder },
        { "a truncated PNG", [] { return Id(information(Data::make(truncated(pngArtwork(300, 2))), Number::make(int64_t(21)))); }, placeholder },
        { "a PNG bomb", [] { return Id(information(Data::make(pngBomb()), Number::make(int64_t(21)))); }, placeholder },
        { "a JPEG bomb", [] { return Id(information(Data::make(jpegBomb()), Number::make(int64_t(21)))); }, placeholder },
        { "huge, within the decoder's limit", [] { return Id(information(Data::make(jpegArtwork(3000, 2)), Number::make(int64_t(21)))); }, "3000x3000@1" },
        { "empty data", [] { return Id(information(Data::make({}), Number::make(int64_t(21)))); }, placeholder },
        { "a number for the artwork", [] { return Id(information(Number::make(int64_t(7)), Number::make(int64_t(21)))); }, placeholder },
        { "a text for the identifier", [] { return Id(information(Data::make(jpegArtwork(300, 2)), String::make("21"))); }, "300x300@1" },
        { "information that is no dictionary", [] { return Id(String::make("now playing")); }, placeholder },
        { "no information", [] { return Id(); }, placeholder },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto seen = onLockScreen(cachedTheme(), [&test](Observations& seen) {
            // The file has to exist before the first track plays, because the test is about
            // records being added to it and not about a file made from nothing.
            auto cache = DevicePath::resolve(cachePath);
            std::filesystem::create_directories(cache->parent_path());
            std::FILE* file = std::fopen(cache->c_str(), "w");
            std::fputs(earlierCache, file);
            std::fclose(file);
            playArtworkTrack();
            // Read after the good track has added its own record, so the comparison below covers
            // just the bad delivery. At this point the file holds two records: 900 and the good
            // track's.
            std::string before = cacheFileText();

            driver::deliverNowPlayingInfo(test.info());
            driver::runFor(driver::settleTime);
            auto& artwork = libraryGlobal<Ref<Image>>("currentArtwork");
            std::string shown = imageText(artwork);
            // The placeholder stays whole, while other images are cut at the first space:
            // "3000x3000@1 #..." becomes "3000x3000@1", since a decoded JPEG's exact colour is not
            // the point here. A text without a space stays whole too, because substr accepts npos
            // as a length.
            seen["artwork"] = shown.substr(0, shown == placeholder ? shown.size() : shown.find(' '));
            seen["cacheUnchanged"] = boolText(cacheFileText() == before);
            // Parsing the file again catches damage that a count or a text comparison would not
            // explain: a broken file gives no dictionary and is reported as "unreadable".
            auto records = PropertyList::readDictionary(cachePath);
            seen["records"] = records ? std::to_string(records->count()) : "unreadable";
            seen["earlierRecord"] = records && records->objectForKey("900") ? "kept" : "lost";
        });
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["artwork"], test.artwork);
        // One case has both artwork that decodes and a number as identifier, so it alone adds a
        // third record and changes the file. The case with the text "21" shows its 300x300 artwork
        // but has no usable key to record it under.
        bool recorded = test.artwork == "3000x3000@1";
        EXPECT_EQ(seen["cacheUnchanged"], boolText(!recorded));
        EXPECT_EQ(seen["records"], recorded ? "3" : "2");
        EXPECT_EQ(seen["earlierRecord"], "kept");
    }
}

// Each case takes one part away before the music starts, so the steps that run when the track
// arrives meet the gap. The look function then reads something the skipped step would have made,
// or something a later step still had to do.
TEST(BadInput, AHostViewWithoutAPartTheStepsNeedSkipsThoseSteps)
{
    struct Case {
        const char* what;
        std::function<void()> takeAway;
        std::function<void(Observations&)> look;
        std::map<std::string, std::string> expected;
    };
    // Looks the view up at the moment of the call. The table is built before a lock screen is
    // running, so the cases hold this function and not the view.
    auto lock = [] { return lockScreenView(); };
    auto controls = [lock] {
        // The controls are the first subview of the media controls view; the last two cases upset
        // exactly this assumption.
        return cast<View>(hostPart(lock(), "mediaControlsView"))->subviews().front();
    };
    const Case cases[] = {
        { "no foreground view: the backdrop goes to the very back",
            [lock] { setIvarNamed(lock(), "_foregroundView", nullptr); },
            [lock](Observations& seen) {
                // The front of the subview list is the rearmost view. With no foreground view to
                // be placed against, the backdrop must land there.
                auto backdrop = libraryGlobal<Ref<ImageView>>("backgroundArtworkView");
                auto view = cast<View>(lock());
                seen["backdrop"] = backdrop && view->subviews().front() == backdrop ? "at the back" : "elsewhere";
            },
            { { "backdrop", "at the back" } } },
        { "no thumb view: no bar, the rest coloured",
            [controls] { setIvarNamed(ivarNamed(send<Id>(controls(), "timeInformationView"), "_slider"), "_thumbView", nullptr); },
            [](Observations& seen) {
                // The missing bar must not stop the colouring: pCol still gets the fixed primary
                // colour, #ff0000 with full opacity.
                seen["bar"] = libraryGlobal<Ref<View>>("lsScrubThumbView") ? "made" : "none";
                seen["pCol"] = colourText(libraryGlobal<Ref<Color>>("pCol"));
            },
            { { "bar", "none" }, { "pCol", "#ff0000ff" } } },
        { "no progress slider, no time labels, no badge",
            [controls] {
                Id time = send<Id>(controls(), "timeInformationView");
                for (const char* part : { "_slider", "_currentTimeLabel", "_remainingTimeLabel" })
                    setIvarNamed(time, part, nullptr);
                setIvarNamed(send<Id>(controls(), "trackInformationView"), "_explicitImageView", nullptr);
            },
            [lock](Observations& seen) {
                seen["date"] = colourText(cast<Color>(send<Id>(hostPart(lock(), "dateView"), "textColor")));
            },
            { { "date", "#ff0000ff" } } },
        { "no plug-in view: the plug-in counts as not showing",
            [] {
                // Static because the replaced method runs long after this function has returned,
                // and the hook call stores the previous implementation here.
                static Slot<void(Id, Id)> previous;
                MSHookMessageEx(objc_getClass("SBLockScreenView"), "setPluginView:", std::function<void(Id, Id)>([](Id self, Id view) {
                    // The previous setter must run first: it stores the view, and the line after
                    // it clears the field. The other way round the view would be back.
                    previous(self, view);
                    setIvarNamed(self, "_pluginView", nullptr);
                }), &previous);
            },
            [](Observations& seen) {
                seen["backdrop"] = libraryGlobal<Ref<ImageView>>("backgroundArtworkView") ? "made" : "none";
            },
            { { "backdrop", "none" } } },
        { "media controls whose first subview is of another kind: only step 5 is skipped",
            [lock] { cast<View>(hostPart(lock(), "mediaControlsView"))->insertSubviewAtIndex(View::create({ 0, 0, 10, 10 }), 0); },
            [lock](Observations& seen) {
                // White shows that the date was left alone, as its colour is set in the step that
                // needs the controls. The grabber in the secondary colour shows that a step
                // outside it still ran.
                seen["date"] = colourText(cast<Color>(send<Id>(hostPart(lock(), "dateView"), "textColor")));
                seen["grabber"] = colourText(cast<View>(send<Id>(hostPart(lock(), "topGrabberView"), "backgroundView"))->backgroundColor());
            },
            { { "date", "#ffffffff" }, { "grabber", "#00ff00ff" } } },
        { "media controls without a subview: only step 5 is skipped",
            [lock] {
                auto media = cast<View>(hostPart(lock(), "mediaControlsView"));
                for (auto subview : media->subviews())
                    subview->removeFromSuperview();
            },
            [lock](Observations& seen) {
                seen["date"] = colourText(cast<Color>(send<Id>(hostPart(lock(), "dateView"), "textColor")));
                seen["grabber"] = colourText(cast<View>(send<Id>(hostPart(lock(), "topGrabberView"), "backgroundView"))->backgroundColor());
            },
            { { "date", "#ffffffff" }, { "grabber", "#00ff00ff" } } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        DeviceSetup setup = cachedTheme();
        // With the artwork's colours off, the two fixed colours below are used, so the cases can
        // expect exact values.
        setup.preferences["colourFromArtwork"] = Number::make(false);
        setup.preferences["LSPrimaryCol"] = String::make("#ff0000");
        setup.preferences["LSSecondaryCol"] = String::make("#00ff00");
        auto seen = onLockScreen(setup, [&test](Observations& seen) {
            // The part has to go before the track plays; afterwards the steps would already have
            // found it.
            test.takeAway();
            playArtworkTrack();
            test.look(seen);
        });
        EXPECT_EQ(seen["error"], "");
        for (auto& [key, value] : test.expected)
            EXPECT_EQ(seen[key], value) << key;
    }
}

// Gives each preference an object of a class its reader does not expect. The values checked at the
// end show which ones fall back to a default and which still convert, like the text "yes".
TEST(BadInput, PreferencesOfTheWrongTypesFallBack)
{
    DeviceSetup setup;
    setup.preferences = {
        { "SelectedTheme", Number::make(int64_t(7)) },
        { "ArtworkBG", String::make("yes") },
        { "LSBackgroundMode", Array::make({ Number::make(int64_t(1)) }) },
        { "colourFromArtwork", Data::make({ 1 }) },
        { "controlsOffset", Dictionary::make() },
        { "manualOffsetX", String::make("left") },
        { "LSPrimaryCol", Array::make() },
        { "LSSecondaryCol", Number::make(int64_t(3)) },
        { "HideControls", Array::make() },
    };
    auto seen = onLockScreen(setup, [](Observations& seen) {
        playArtworkTrack();
        // A second track without artwork is what would bring up a theme's placeholder. The theme
        // here has none, so the current artwork must end as nil.
        driver::play(track(std::nullopt, 12));
        driver::runFor(driver::settleTime);
        seen["cover"] = libraryGlobal<Ref<View>>("activeTLLockScreenView") ? "made" : "none";
        seen["artwork"] = imageText(libraryGlobal<Ref<Image>>("currentArtwork"));
        auto darkening = libraryGlobal<Ref<View>>("backgroundArtworkDarkenView");
        seen["darkening"] = darkening ? colourText(darkening->backgroundColor()) : "none";
        seen["colours"] = colourText(libraryGlobal<Ref<Color>>("pCol")) + " " + colourText(libraryGlobal<Ref<Color>>("sCol"));
        seen["controlsY"] = std::to_string(send<Rect>(hostPart(lockScreenView(), "mediaControlsView"), "frame").y());
        seen["controlsHidden"] = boolText(send<bool>(hostPart(lockScreenView(), "mediaControlsView"), "isHidden"));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["cover"], "made") << "a name that is no text names an empty theme";
    EXPECT_EQ(seen["artwork"], "nil") << "and no placeholder";
    EXPECT_EQ(seen["darkening"], "#000000b3") << "\"yes\" reads as on, an array as mode 0";
    EXPECT_EQ(seen["colours"], "#ffffffff #ffffff80");
    EXPECT_EQ(seen["controlsY"], "20.000000") << "a present offset that reads as 0";
    EXPECT_EQ(seen["controlsHidden"], "false");
}

// The backdrop is switched off to leave just the colours. They are resolved from the artwork first
// and storing them fails quietly.
TEST(BadInput, WithoutTheCacheFolderNothingIsCachedAndTheColoursStillCome)
{
    DeviceSetup setup = cachedTheme();
    setup.preferences["ArtworkBG"] = Number::make(false);
    setup.cacheFolder = false;
    auto seen = onLockScreen(setup, [](Observations& seen) {
        playArtworkTrack();
        seen["colours"] = colourText(libraryGlobal<Ref<Color>>("pCol"));
        seen["cache"] = cacheFileText();
        // Checks that the library did not create the folder itself in order to store its record.
        seen["folder"] = boolText(std::filesystem::exists(DevicePath::resolve(cachePath)->parent_path()));
    });
    EXPECT_EQ(seen["error"], "");
    // White is the colour that stands when nothing was resolved, so anything else came from the
    // artwork.
    EXPECT_NE(seen["colours"], "#ffffffff");
    EXPECT_EQ(seen["cache"], "none");
    EXPECT_EQ(seen["folder"], "false");
}
