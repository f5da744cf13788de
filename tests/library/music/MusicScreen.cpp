/*
 * Boots the Music app with the library loaded, in a child process, and gives tests access to the
 * library's state. onNowPlaying lays out a temporary device root with theme, device description
 * and preferences, boots the app, and only then runs the test's scenario, whose observations come
 * back as the report. The accessors look the library's globals up by name when called, so they
 * belong inside a scenario, after the boot. Those that return references point into the library
 * itself, so an assignment through one changes what the library sees. The text helpers turn
 * frames, colours and images into strings for the expectations to compare.
 */
#include "MusicScreen.h"

#include "library/core/DevicePaths.h"
#include "support/LockScreenInstallation.h"
#include "support/TemporaryDeviceRoot.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Association.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

using namespace platform;
namespace driver = music::MusicDriver;
namespace fs = std::filesystem;

namespace music_testing {

namespace {

const std::string preferencesPath = tessaline::core::preferencesFilePath;

void installFrameTheme(const testing_support::TemporaryDeviceRoot& root, const char* family)
{
    // Origins are relative to the anchor: from -100 with a size of 200 the artwork reaches to
    // +100, so it is centred on the anchor.
    Dictionary::Entries metrics = {
        { "ArtworkOriginX", Number::make(int64_t(-100)) },
        { "ArtworkOriginY", Number::make(int64_t(-100)) },
        { "ArtworkSizeX", Number::make(int64_t(200)) },
        { "ArtworkSizeY", Number::make(int64_t(200)) },
    };
    root.writeFile(std::string("/Library/Application Support/Tessaline/Themes/Frame/") + family + "/Metrics.plist", *PropertyList::toXML(Dictionary::make(std::move(metrics))));
}

}

std::vector<uint8_t> twoToneArtwork(uint32_t side, const uint8_t top[3], const uint8_t bottom[3])
{
    auto bitmap = Bitmap::allocate(side, side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = bitmap->row(y) + x * 4;
            const uint8_t* c = y < side / 2 ? top : bottom;
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    return *ImageCodec::encodePNG(*Image::withBitmap(bitmap, 1));
}

std::vector<uint8_t> solidArtwork(uint32_t width, uint32_t height, testing_support::StraightRgba colour)
{
    auto image = testing_support::imageFromColours(width, height, 1, [colour](uint32_t, uint32_t) { return colour; });
    return *ImageCodec::encodePNG(*image);
}

std::string centreColourName(const Ref<Image>& image)
{
    if (!image || !image->bitmap())
        return "none";
    const Bitmap& bitmap = *image->bitmap();
    auto centre = testing_support::straight(testing_support::pixelAt(bitmap, bitmap.width() / 2, bitmap.height() / 2));
    const std::pair<const char*, testing_support::StraightRgba> named[] = {
        { "red", testing_support::red },
        { "green", testing_support::green },
        { "blue", testing_support::blue },
        { "white", testing_support::white },
    };
    for (auto& [name, colour] : named)
        if (testing_support::near(centre, colour))
            return name;
    std::ostringstream text;
    text << centre;
    return text.str();
}

std::string sizeText(const Ref<Image>& image)
{
    if (!image)
        return "none";
    std::ostringstream text;
    text << image->size().width << "×" << image->size().height;
    return text.str();
}

std::string trackIdentifierOf(const Ref<Image>& image)
{
    if (!image)
        return "none";
    // The association is held by the library's IDNumberObject, with the image's identity as its
    // key, so the lookup goes by the image object and not by its pixels.
    auto identifier = stringValue(objc_getAssociatedObject(libraryGlobal<Id>("IDNumberObject"), image->identity()));
    return identifier.value_or("none");
}

Ref<Image>& currentArtwork()
{
    return libraryGlobal<Ref<Image>>("musicCurrentArtwork");
}

music::Track track(uint64_t id, uint8_t shade)
{
    const uint8_t top[3] = { shade, 30, 200 };
    // A shade of 40 gives a top of (40, 30, 200) and a bottom of (240, 215, 20). The cast is
    // needed because 255 - shade is an int, which the braces would refuse to narrow.
    const uint8_t bottom[3] = { 240, uint8_t(255 - shade), 20 };
    music::Track t;
    t.artworkData = twoToneArtwork(300, top, bottom);
    t.persistentID = id;
    t.title = "Song " + std::to_string(id);
    t.artist = "Artist";
    t.duration = 200;
    return t;
}

Report onNowPlaying(Dictionary::Entries preferences, const std::function<void(Observations&)>& scenario, ScreenOptions options)
{
    return inChildProcess([&](Observations& seen) {
        testing_support::TemporaryDeviceRoot root;
        testing_support::LockScreenInstallation installation;
        installation.plugin = false;
        testing_support::installLockScreenProcess(root, installation);
        for (const char* folder : { "/var/log", "/var/run/notifyd" })
            fs::create_directories(root.hostPath(folder));
        installFrameTheme(root, options.pad ? "iPad" : "iPhone");
        // The default phone keeps the description the root came with. phoneHeight counts only for
        // a phone, since pad is tested first, while systemVersion applies to both.
        if (options.pad || options.phoneHeight != 568 || options.systemVersion) {
            DeviceDescription device = DeviceDescription::current();
            if (options.pad) {
                device.model = "iPad3,4";
                device.idiom = DeviceDescription::Idiom::Pad;
                device.screenWidth = 768;
                device.screenHeight = 1024;
            } else if (options.phoneHeight != 568) {
                device.model = "iPhone4,1";
                device.screenHeight = options.phoneHeight;
            }
            if (options.systemVersion)
                device.systemVersion = *options.systemVersion;
            device.write();
            DeviceDescription::setOverrides({});
        }
        root.writeFile(preferencesPath, *PropertyList::toXML(Dictionary::make(std::move(preferences))));
        // Runs after the theme and preferences are in place, so the hook can replace them, and
        // before the boot, so the library starts with whatever the hook wrote.
        if (options.beforeBoot)
            options.beforeBoot();
        if (driver::boot(options.boot).empty())
            throw std::runtime_error("the loader opened no tweak");
        if (options.show)
            driver::showNowPlaying();
        if (options.show && options.settle)
            driver::runFor(driver::settleTime);
        scenario(seen);
    });
}

Report inMusicApp(Dictionary::Entries preferences, const std::function<void(Observations&)>& scenario, ScreenOptions options)
{
    // This also turns off the settling wait, which onNowPlaying does only for a shown screen.
    // options is a copy, so the caller's stays as it was.
    options.show = false;
    return onNowPlaying(std::move(preferences), scenario, std::move(options));
}

void writeDeviceFile(const std::string& devicePath, const std::vector<uint8_t>& bytes)
{
    // A device path must start with a slash, which is dropped here: "/a/b" becomes a/b under the
    // root, while joining it whole would discard the root and write to the host's own /a/b.
    auto path = DevicePath::root() / devicePath.substr(1);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void changePreferences(Dictionary::Entries preferences)
{
    // The dictionary replaces the whole file, so a caller who wants to keep the theme must pass
    // MusicSelectedTheme again. The write comes before the post, so an observer that rereads the
    // file finds the new values.
    EXPECT_TRUE(PropertyList::writeFile(preferencesPath, Dictionary::make(std::move(preferences))));
    CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(), tessaline::core::preferencesChangedNotification, nullptr, nullptr, true);
    driver::runFor(driver::settleTime);
}

Ref<View>& container()
{
    return libraryGlobal<Ref<View>>("musicTLContainerView");
}

Ref<ImageView>& backdropView()
{
    return libraryGlobal<Ref<ImageView>>("musicBlurredBGView");
}

// The name must be that of a colour global: libraryGlobal casts the symbol without checking its
// type and throws only when no such symbol is found.
Ref<Color>& colour(const char* global)
{
    return libraryGlobal<Ref<Color>>(global);
}

Ref<View> screenView()
{
    return cast<View>(send<Id>(driver::nowPlayingController(), "view"));
}

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string rectText(Rect frame)
{
    std::ostringstream text;
    text << frame.x() << " " << frame.y() << " " << frame.width() << " " << frame.height();
    return text.str();
}

std::string colourText(const Ref<Color>& colour)
{
    if (!colour)
        return "nil";
    double r, g, b, a;
    if (!colour->getRGBA(r, g, b, a))
        return "pattern";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", r, g, b, a);
    return text;
}

std::string colourText(const Id& colour)
{
    return colourText(cast<Color>(colour));
}

Id controls()
{
    return ivarNamed(music::MusicDriver::nowPlayingController(), "_playbackControlsView");
}

Ref<Color> blue()
{
    // Dividing by 255.0 keeps the fraction, 0.478; an integer 255 would give 0.
    return Color::rgba(0, 122 / 255.0, 1, 1);
}

}
