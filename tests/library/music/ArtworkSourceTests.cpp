// Each item's artwork through the real host: where it comes from on each
// system and for radio items, the fallbacks when there is none, and the
// size it is brought to on a new content view and on an update in place.
#include "MusicScreen.h"
#include "hosts/music/MusicClasses.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/DevicePath.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Hooking.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/ImageView.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sstream>
#include <unistd.h>

using namespace platform;
using namespace music_testing;
namespace driver = music::MusicDriver;
namespace colours = testing_support;
namespace fs = std::filesystem;

namespace {

music::Track solidTrack(uint64_t id, uint32_t width, uint32_t height, colours::StraightRgba colour = colours::red)
{
    music::Track item;
    item.artworkData = solidArtwork(width, height, colour);
    item.persistentID = id;
    item.title = "Song " + std::to_string(id);
    item.duration = 180;
    return item;
}

const Dictionary::Entries framed = { { "MusicSelectedTheme", String::make("Frame") } };

// An artwork's pixel size and the size it is shown at.
struct SizeCase {
    uint32_t width, height;
    const char* size;
};

TEST(ArtworkSource, ANewContentViewsArtworkIs320PointsHighUnlessASideAlreadyIs)
{
    const SizeCase cases[] = {
        { 600, 600, "320×320" },
        { 500, 400, "400×320" },
        { 320, 480, "320×480" },
        { 480, 320, "480×320" },
        { 160, 100, "512×320" },
        // No wider than a bitmap of the largest artwork decoding accepts
        // (3072 × 3072 pixels) at the phone's scale 2: 14745 × 640 pixels.
        { 300, 2, "7372.5×320" },
        { 2000, 1, "7372.5×320" },
    };
    for (const auto& c : cases) {
        auto seen = onNowPlaying(framed, [&c](Observations& seen) {
            driver::play(solidTrack(71, c.width, c.height));
            driver::runFor(driver::settleTime);
            seen["size"] = sizeText(currentArtwork());
            seen["colour"] = centreColourName(currentArtwork());
            seen["identifier"] = trackIdentifierOf(currentArtwork());
        });
        SCOPED_TRACE(std::to_string(c.width) + "×" + std::to_string(c.height));
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["size"], c.size);
        EXPECT_EQ(seen["colour"], "red");
        // The rescaled image still carries the track's identifier.
        EXPECT_EQ(seen["identifier"], "71");
    }
}

// Before 7.1 the host may hand a later item to the existing content view:
// its artwork is rescaled to 320 points high whatever its size.
TEST(ArtworkSource, AnUpdateInPlaceRescalesEverySizeBefore71)
{
    const SizeCase cases[] = {
        { 600, 600, "320×320" },
        { 500, 400, "400×320" },
        { 320, 480, "213.333×320" },
        { 480, 320, "480×320" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.systemVersion = "7.0.4";
        auto seen = onNowPlaying(framed, [&c](Observations& seen) {
            driver::play(solidTrack(72, 300, 300, colours::green));
            driver::runFor(driver::settleTime);
            Id content = driver::contentView();
            driver::play(solidTrack(73, c.width, c.height), true);
            driver::runFor(driver::settleTime);
            seen["same content view"] = yesNo(driver::contentView() == content);
            seen["size"] = sizeText(currentArtwork());
            seen["colour"] = centreColourName(currentArtwork());
            seen["identifier"] = trackIdentifierOf(currentArtwork());
            auto artworkView = libraryGlobal<Ref<ImageView>>("musicTLArtworkView");
            seen["cover shows it"] = yesNo(artworkView && artworkView->image() == currentArtwork());
        }, options);
        SCOPED_TRACE(std::to_string(c.width) + "×" + std::to_string(c.height));
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["same content view"], "yes");
        EXPECT_EQ(seen["size"], c.size);
        EXPECT_EQ(seen["colour"], "red");
        EXPECT_EQ(seen["identifier"], "73");
        EXPECT_EQ(seen["cover shows it"], "yes");
    }
}

// An update in place recolours the screen for the new artwork and lets the
// host update its own view; the cover is not rebuilt.
TEST(ArtworkSource, AnUpdateInPlaceRecoloursTheScreenBefore71)
{
    for (const char* theme : { "Frame", "Default" }) {
        ScreenOptions options;
        options.systemVersion = "7.0";
        auto seen = onNowPlaying({ { "MusicSelectedTheme", String::make(theme) }, { "MusicColourFromArtwork", Number::make(true) } }, [](Observations& seen) {
            driver::play(track(81, 10));
            driver::runFor(driver::settleTime);
            std::string before = colourText(libraryGlobal<Ref<Color>>("musicPCol"));
            Ref<View> cover = libraryGlobal<Ref<View>>("musicTLContainerView");
            driver::play(solidTrack(82, 300, 300, colours::blue), true);
            driver::runFor(driver::settleTime);
            seen["recoloured"] = yesNo(colourText(libraryGlobal<Ref<Color>>("musicPCol")) != before);
            seen["same cover"] = yesNo(libraryGlobal<Ref<View>>("musicTLContainerView") == cover);
            auto hostView = cast<ImageView>(driver::contentView());
            seen["content view"] = hostView ? centreColourName(hostView->image()) : "the cover";
        }, options);
        SCOPED_TRACE(theme);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["recoloured"], "yes");
        EXPECT_EQ(seen["same cover"], "yes");
        EXPECT_EQ(seen["content view"], std::string(theme) == "Default" ? "blue" : "the cover");
    }
}

// From 7.1 on, an update in place is the host's alone: the artwork stays the
// one of the last new content view.
TEST(ArtworkSource, AnUpdateInPlaceFrom71LeavesTheArtwork)
{
    auto seen = onNowPlaying(framed, [](Observations& seen) {
        driver::play(solidTrack(74, 300, 300, colours::green));
        driver::runFor(driver::settleTime);
        driver::play(solidTrack(75, 320, 480), true);
        driver::runFor(driver::settleTime);
        seen["size"] = sizeText(currentArtwork());
        seen["colour"] = centreColourName(currentArtwork());
        seen["identifier"] = trackIdentifierOf(currentArtwork());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["size"], "320×320");
    EXPECT_EQ(seen["colour"], "green");
    EXPECT_EQ(seen["identifier"], "74");
}

// The media library's album image stands apart from the item's own artwork
// bytes here, so the source chosen for each system shows.
// Every size an artwork was asked for, host's and library's alike.
constinit Slot<Id(Id, Size)> previousAlbumImage;
std::set<std::string> sizesAsked;

std::string sizesAskedText()
{
    std::string text;
    for (auto& size : sizesAsked)
        text += size + " ";
    return text;
}

void blueAlbumImages()
{
    music::registerClasses();
    MSHookMessageEx(objc_getClass("MPMediaItemArtwork"), "albumImageWithSize:", std::function<Id(Id, Size)>([](Id, Size size) {
        sizesAsked.insert(std::to_string(int(size.width)) + "×" + std::to_string(int(size.height)));
        return Id(colours::imageFromColours(300, 300, 1, [](uint32_t, uint32_t) { return colours::blue; }));
    }), &previousAlbumImage);
}

constinit Slot<Id(Id, Size)> previousBestArtwork;

void recordRadioArtworkSizes()
{
    music::registerClasses();
    MSHookMessageEx(objc_getClass("RadioArtworkCollection"), "bestArtworkForPointSize:", std::function<Id(Id, Size)>([](Id self, Size size) {
        sizesAsked.insert(std::to_string(int(size.width)) + "×" + std::to_string(int(size.height)));
        return previousBestArtwork(self, size);
    }), &previousBestArtwork);
}

// The screen and the library each ask the item's artwork for its image: the
// data is decoded once and the image kept, and an image decoded by whoever
// made the item (the simulator's check of an artwork file) is the one both
// get, not a decode of their own.
TEST(ArtworkSource, AnItemsArtworkIsDecodedOnceAndKept)
{
    auto seen = onNowPlaying(framed, [](Observations& seen) {
        Id artwork = send<Id>(send<Id>(objc_getClass("MPMediaItemArtwork"), "alloc"), "init");
        setIvarNamed(artwork, "_imageData", Data::make(solidArtwork(40, 40, colours::red)));
        Id first = send<Id>(artwork, "albumImageWithSize:", Size { 320, 320 });
        Id second = send<Id>(artwork, "albumImageWithSize:", Size { 320, 320 });
        seen["decoded"] = centreColourName(cast<Image>(first));
        seen["same image"] = first && first == second ? "yes" : "no";

        auto item = solidTrack(72, 600, 600, colours::red);
        item.artworkImage = colours::imageFromColours(600, 600, 1, [](uint32_t, uint32_t) { return colours::blue; });
        driver::play(item);
        driver::runFor(driver::settleTime);
        seen["shown"] = centreColourName(currentArtwork());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["decoded"], "red");
    EXPECT_EQ(seen["same image"], "yes");
    EXPECT_EQ(seen["shown"], "blue") << "the item's own decoded image, not the data decoded again";
}

TEST(ArtworkSource, BeforeAndFrom71TheArtworkComesFromDifferentSources)
{
    struct Case {
        const char* system;
        const char* colour;
    };
    const Case cases[] = {
        { "7.0", "red" },
        { "7.0.6", "red" },
        { "7.1", "blue" },
        { "7.1.2", "blue" },
        { "8.0", "blue" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.systemVersion = c.system;
        options.beforeBoot = blueAlbumImages;
        auto seen = onNowPlaying(framed, [](Observations& seen) {
            driver::play(solidTrack(76, 300, 300));
            driver::runFor(driver::settleTime);
            seen["colour"] = centreColourName(currentArtwork());
            seen["identifier"] = trackIdentifierOf(currentArtwork());
            seen["sizes asked"] = sizesAskedText();
        }, options);
        SCOPED_TRACE(c.system);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["colour"], c.colour);
        EXPECT_EQ(seen["identifier"], "76");
        // The album image at the size the screen shows it.
        EXPECT_EQ(seen["sizes asked"], "320×320 ");
    }
}

// A radio item's artwork is read from its URL when that names a file of the
// device; otherwise the fallbacks apply in order: the theme's Default.png,
// the host view's image, plain white. A fallback carries no identifier.
TEST(ArtworkSource, ARadioItemsArtworkComesFromItsURLInsideTheDevice)
{
    const std::string outside = fs::temp_directory_path() / ("tessaline-radio-" + std::to_string(getpid()) + ".png");
    {
        auto bytes = solidArtwork(400, 400, colours::blue);
        std::ofstream(outside, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    struct Case {
        const char* name;
        std::string url;
        bool themeDefault;
        bool hostImage;
        const char* colour;
        const char* identifier;
    };
    const Case cases[] = {
        { "file in the device", "file:///var/mobile/Media/Radio/art.png", false, false, "blue", "77" },
        { "escaped name", "file:///var/mobile/Media/Radio/my%20art%2epng", false, false, "blue", "77" },
        { "local host", "file://localhost/var/mobile/Media/Radio/art.png", false, false, "blue", "77" },
        { "missing file", "file:///var/mobile/Media/Radio/gone.png", false, false, "white", "none" },
        { "escaped NUL", "file:///var/mobile/Media/Radio/art.png%00.jpg", false, false, "white", "none" },
        { "broken escape", "file:///var/mobile/Media/Radio/art%2", false, false, "white", "none" },
        { "escaped climb", "file:///var/mobile/Media/Radio/%2E%2E/Radio/art.png", false, false, "white", "none" },
        { "another host", "file://example.com/var/mobile/Media/Radio/art.png", false, false, "white", "none" },
        { "path climbing out", "file:///var/mobile/../../" + outside.substr(1), false, false, "white", "none" },
        { "this machine's file", "file://" + outside, false, false, "white", "none" },
        { "not a file URL", "http://example.com/art.png", false, false, "white", "none" },
        { "empty URL", "", false, false, "white", "none" },
        { "missing file, theme's default", "file:///var/mobile/Media/Radio/gone.png", true, true, "green", "none" },
        { "missing file, host's image", "file:///var/mobile/Media/Radio/gone.png", false, true, "red", "none" },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.beforeBoot = [&c] {
            recordRadioArtworkSizes();
            writeDeviceFile("/var/mobile/Media/Radio/art.png", solidArtwork(400, 400, colours::blue));
            writeDeviceFile("/var/mobile/Media/Radio/my art.png", solidArtwork(400, 400, colours::blue));
            if (c.themeDefault)
                writeDeviceFile("/Library/Application Support/Tessaline/Themes/Frame/iPhone/Default.png", solidArtwork(200, 200, colours::green));
        };
        auto seen = onNowPlaying(framed, [&c](Observations& seen) {
            music::Track radio;
            radio.persistentID = 77;
            radio.title = "Station";
            radio.radioArtworkURL = c.url;
            if (c.hostImage)
                radio.artworkData = solidArtwork(300, 300, colours::red);
            driver::play(radio);
            driver::runFor(driver::settleTime);
            seen["size"] = sizeText(currentArtwork());
            seen["colour"] = centreColourName(currentArtwork());
            seen["identifier"] = trackIdentifierOf(currentArtwork());
            seen["sizes asked"] = sizesAskedText();
        }, options);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["size"], "320×320");
        EXPECT_EQ(seen["colour"], c.colour);
        EXPECT_EQ(seen["identifier"], c.identifier);
        EXPECT_EQ(seen["sizes asked"], "320×320 ");
    }
    fs::remove(outside);
}

// Artwork the item lacks or that does not decode gets the same fallbacks;
// the screen goes on with a white cover and colours of its own.
TEST(ArtworkSource, MissingOrUndecodableArtworkFallsBackToWhite)
{
    struct Case {
        const char* name;
        const char* system;
        std::optional<std::vector<uint8_t>> artwork;
    };
    const Case cases[] = {
        { "no artwork before 7.1", "7.0", std::nullopt },
        { "no artwork from 7.1", "7.1.2", std::nullopt },
        { "undecodable before 7.1", "7.0", std::vector<uint8_t> { 'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e' } },
        { "undecodable from 7.1", "7.1.2", std::vector<uint8_t> { 0x89, 'P', 'N', 'G', 0, 0, 0 } },
        { "empty data", "7.0", std::vector<uint8_t> {} },
    };
    for (const auto& c : cases) {
        ScreenOptions options;
        options.systemVersion = c.system;
        auto preferences = framed;
        preferences["MusicColourFromArtwork"] = Number::make(true);
        preferences["MusicArtworkBG"] = Number::make(true);
        auto seen = onNowPlaying(preferences, [&c](Observations& seen) {
            music::Track item;
            item.persistentID = 78;
            item.artworkData = c.artwork;
            driver::play(item);
            driver::runFor(driver::settleTime);
            seen["size"] = sizeText(currentArtwork());
            seen["colour"] = centreColourName(currentArtwork());
            seen["identifier"] = trackIdentifierOf(currentArtwork());
            seen["primary"] = colourText(libraryGlobal<Ref<Color>>("musicPCol"));
            seen["content view is the cover"] = yesNo(driver::contentView() && driver::contentView() == Id(libraryGlobal<Ref<View>>("musicTLContainerView")));
        }, options);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["size"], "320×320");
        EXPECT_EQ(seen["colour"], "white");
        EXPECT_EQ(seen["identifier"], "none");
        EXPECT_NE(seen["primary"], "nil");
        EXPECT_EQ(seen["content view is the cover"], "yes");
    }
}

}

namespace {

// An outside tweak's backdrop: whatever image it makes of the artwork is
// what its own image view is to show.
struct OutsideTweak {
    Id shared;
    Ref<ImageView> backdrop = ImageView::create({ 0, 0, 320, 568 });
    Ref<Image> given;
    Ref<Image> made;
};
OutsideTweak* outsideTweak = nullptr;

void installOutsideTweak()
{
    outsideTweak = new OutsideTweak;
    Class* tweak = Class::define("PNMusica", rootClass());
    tweak->metaclass()->setMethod("sharedInstance", method<Id(Id)>([](Id) { return outsideTweak->shared; }));
    tweak->setMethod("backgroundAlbumArtImageView", method<Id(Id)>([](Id) { return Id(outsideTweak->backdrop); }));
    tweak->setMethod("backgroundImageWithImage:", method<Id(Id, Id)>([](Id, Id image) {
        outsideTweak->given = cast<Image>(image);
        outsideTweak->made = colours::imageFromColours(32, 32, 1, [](uint32_t, uint32_t) { return colours::green; });
        return Id(outsideTweak->made);
    }));
    outsideTweak->shared = send<Id>(send<Id>(tweak, "alloc"), "init");
}

// Whatever the switches, an outside tweak's backdrop takes the image it
// makes of each new artwork.
TEST(ArtworkSource, AnOutsideTweaksBackdropGetsItsImageOfTheArtwork)
{
    for (bool switches : { false, true }) {
        Dictionary::Entries preferences = framed;
        if (switches)
            preferences["MusicArtworkBG"] = Number::make(true);
        auto seen = onNowPlaying(preferences, [](Observations& seen) {
            installOutsideTweak();
            driver::play(solidTrack(79, 600, 600));
            driver::runFor(driver::settleTime);
            seen["given the artwork"] = yesNo(outsideTweak->given && outsideTweak->given == currentArtwork());
            seen["shows its image"] = yesNo(outsideTweak->made && outsideTweak->backdrop->image() == outsideTweak->made);
        });
        SCOPED_TRACE(switches ? "backdrop on" : "switches off");
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["given the artwork"], "yes");
        EXPECT_EQ(seen["shows its image"], "yes");
    }
}

}

namespace {

// The backdrop shows the artwork blurred or as it is. The "dark" blur is
// the one with the light veil (brighter, more saturated) and the "light"
// blur, of mode 1, the one with the dark veil, as the effects have always
// been paired. The bar's title takes the backdrop's see-through colour only
// over a blur.
TEST(ArtworkSource, TheBackdropShowsTheArtworkAsItsModeAsks)
{
    struct Case {
        const char* name;
        Id mode;
        const char* backdrop;
        bool titleSeesThrough;
    };
    const Case cases[] = {
        { "no mode", Id(), "light veil", true },
        { "mode 0", Id(Number::make(int64_t(0))), "light veil", true },
        { "mode 5", Id(Number::make(int64_t(5))), "light veil", true },
        { "mode 1", Id(Number::make(int64_t(1))), "dark veil", true },
        { "mode 2", Id(Number::make(int64_t(2))), "the artwork itself", false },
    };
    for (const auto& c : cases) {
        Dictionary::Entries preferences = framed;
        preferences["MusicArtworkBG"] = Number::make(true);
        if (c.mode)
            preferences["MusicBackgroundMode"] = c.mode;
        auto seen = onNowPlaying(preferences, [](Observations& seen) {
            driver::play(solidTrack(80, 300, 300, { 200, 60, 60, 255 }));
            driver::runFor(driver::settleTime);
            auto backdrop = libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
            auto image = backdrop ? backdrop->image() : nullptr;
            if (!image || !image->bitmap())
                return;
            const Bitmap& bitmap = *image->bitmap();
            auto centre = colours::straight(colours::pixelAt(bitmap, bitmap.width() / 2, bitmap.height() / 2));
            if (image == currentArtwork())
                seen["backdrop"] = "the artwork itself";
            else if (centre.red < 170 && centre.green < 60 && centre.blue < 60)
                seen["backdrop"] = "dark veil";
            else if (centre.red > 230 && centre.green > 60 && centre.blue > 60)
                seen["backdrop"] = "light veil";
            else
                seen["backdrop"] = (std::ostringstream() << centre).str();
            Id bar = send<Id>(send<Id>(driver::nowPlayingController(), "navigationController"), "navigationBar");
            auto title = send<Id>(ivarNamed(bar, "_titleView"), "textColor");
            seen["title sees through"] = yesNo(colourText(title) != colourText(libraryGlobal<Ref<Color>>("musicSCol")));
        });
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["backdrop"], c.backdrop);
        EXPECT_EQ(seen["title sees through"], yesNo(c.titleSeesThrough));
    }
}

}
