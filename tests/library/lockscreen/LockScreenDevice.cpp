/*
 * Prepares a lock-screen device on disk, boots the host on it inside a child process, and turns
 * what appears there into short texts that tests can compare. onLockScreen drives the order: a
 * temporary root is filled, the host boots, the screen is locked if wanted, then the scenario
 * runs. The helpers that reach the host or the library's globals work on that process's state, so
 * they belong inside a scenario, after boot. The artwork makers depend only on their arguments,
 * and the text makers only read what they are given.
 */
#include "LockScreenDevice.h"

#include "library/core/DevicePaths.h"
#include "support/ChildProcess.h"
#include "support/LockScreenInstallation.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/Ivar.h"
#include "hosts/springboard/LockScreenView.h"

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>

using namespace platform;
namespace fs = std::filesystem;

namespace lockscreen_tests {

namespace {

const std::string preferencesPath = tessaline::core::preferencesFilePath;
const std::string frameTheme = "/Library/Application Support/Tessaline/Themes/Frame/";

// Equal colour bytes make the channel order irrelevant, and alpha 255 makes premultiplied and
// straight values the same.
Ref<Image> solid(uint32_t width, uint32_t height, uint8_t grey)
{
    auto bitmap = Bitmap::allocate(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = bitmap->row(y) + x * 4;
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    return Image::withBitmap(bitmap, 1);
}

// The iterator-range constructor keeps zero bytes, which encoded images contain; building from a C
// string would cut the file at the first one.
void writeFile(const testing_support::TemporaryDeviceRoot& root, const std::string& devicePath, const std::vector<uint8_t>& bytes)
{
    root.writeFile(devicePath, std::string(bytes.begin(), bytes.end()));
}

// Only the folder of the chosen idiom is written. The origin of -100 with a size of 200 spans -100
// to 100 on both axes.
void installFrameTheme(const testing_support::TemporaryDeviceRoot& root, const DeviceSetup& setup)
{
    std::string family = setup.idiom == DeviceDescription::Idiom::Pad ? "iPad" : "iPhone";
    Dictionary::Entries metrics = {
        { "ArtworkOriginX", Number::make(int64_t(-100)) },
        { "ArtworkOriginY", Number::make(int64_t(-100)) },
        { "ArtworkSizeX", Number::make(int64_t(200)) },
        { "ArtworkSizeY", Number::make(int64_t(200)) },
    };
    root.writeFile(frameTheme + family + "/Metrics.plist", *PropertyList::toXML(Dictionary::make(std::move(metrics))));
    if (setup.framePlaceholder)
        writeFile(root, frameTheme + family + "/Default.png", *ImageCodec::encodePNG(*solid(64, 64, placeholderGrey)));
}

void installDevice(const testing_support::TemporaryDeviceRoot& root, const DeviceSetup& setup)
{
    testing_support::LockScreenInstallation installation;
    installation.convergence = setup.convergence;
    installation.convergenceEnabled = setup.convergenceEnabled;
    testing_support::installLockScreenProcess(root, installation);
    for (const char* folder : { "/var/log", "/var/run/notifyd" })
        fs::create_directories(root.hostPath(folder));
    if (setup.cacheFolder)
        fs::create_directories(root.hostPath("/Library/Application Support/Tessaline/Cache"));
    installFrameTheme(root, setup);
    if (setup.writePreferences)
        root.writeFile(preferencesPath, *PropertyList::toXML(Dictionary::make(setup.preferences)));

    DeviceDescription device;
    device.systemVersion = setup.systemVersion;
    device.idiom = setup.idiom;
    device.screenWidth = setup.screenWidth;
    device.screenHeight = setup.screenHeight;
    device.screenScale = setup.screenScale;
    device.write();
    DeviceDescription::setOverrides({});
}

// The result depends only on side and seed, so a test can make the same artwork again. Seed 1
// gives a = (156, 215, 18), its complement b = (99, 40, 237) and the band colour c = (254, 198,
// 116).
Ref<Image> blend(uint32_t side, uint32_t seed)
{
    // Three colours of the seed, far apart.
    auto channel = [seed](uint32_t salt) { return uint8_t((seed * 97 + salt * 59) % 256); };
    uint8_t a[3] = { channel(1), channel(2), channel(3) };
    uint8_t b[3] = { uint8_t(255 - a[0]), uint8_t(255 - a[1]), uint8_t(255 - a[2]) };
    uint8_t c[3] = { channel(7), uint8_t(255 - channel(8)), channel(9) };
    auto bitmap = Bitmap::allocate(side, side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* p = bitmap->row(y) + x * 4;
            // Both bounds are strict and use integer division: for side 300 the band is rows 121
            // to 179.
            bool band = y > side * 2 / 5 && y < side * 3 / 5;
            // Runs from 0 at the top left corner to just under 1 at the bottom right, 598/600 for
            // side 300, so the mix stays between a and b.
            double t = double(x + y) / (2.0 * side);
            for (int i = 0; i < 3; ++i)
                p[i] = band ? c[i] : uint8_t(std::lround(a[i] * (1 - t) + b[i] * t));
            p[3] = 255;
        }
    return Image::withBitmap(bitmap, 1);
}

// The clamp keeps the value within 0 to 255, so there are always two digits and the buffer of four
// suffices. For example, 0.5 becomes 127.5, rounds to 128 and gives "80".
std::string hexByte(double unit)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02x", unsigned(std::lround(std::clamp(unit, 0.0, 1.0) * 255)));
    return text;
}

}

ChildReport onLockScreen(const DeviceSetup& setup, const std::function<void(Observations&)>& scenario, bool locked)
{
    return inChildProcess([&](Observations& seen) {
        // Declared before everything else in the child so that the root outlives the boot and the
        // whole scenario.
        testing_support::TemporaryDeviceRoot root;
        installDevice(root, setup);
        auto loaded = springboard::LockScreenDriver::boot();
        // Without this check a scenario would run against the bare host, and its failures would
        // point at the wrong cause.
        if (loaded.empty())
            throw std::runtime_error("the loader opened no tweak");
        if (locked) {
            springboard::LockScreenDriver::lock();
            springboard::LockScreenDriver::runFor(springboard::LockScreenDriver::settleTime);
        }
        scenario(seen);
    });
}

// Searches the images already loaded in the process, so the library must have been opened first.
// Throwing on a missing name keeps libraryGlobal from dereferencing null.
void* librarySymbol(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol)
        throw std::runtime_error(std::string("the library exports no ") + name);
    return symbol;
}

std::vector<uint8_t> jpegArtwork(uint32_t side, uint32_t seed)
{
    return *ImageCodec::encodeJPEG(*blend(side, seed), 0.9);
}

std::vector<uint8_t> pngArtwork(uint32_t side, uint32_t seed)
{
    return *ImageCodec::encodePNG(*blend(side, seed));
}

// Title, artist, album and times are fixed, so two tracks differ only in artwork and identifier.
// Passing nullopt leaves either one out.
springboard::Track track(std::optional<std::vector<uint8_t>> artwork, std::optional<int64_t> identifier)
{
    springboard::Track track;
    track.artworkData = std::move(artwork);
    track.uniqueIdentifier = identifier;
    track.title = "Tide Pools";
    track.artist = "The Harbour";
    track.album = "Low Water";
    track.duration = 215;
    track.elapsed = 42;
    return track;
}

std::string colourText(const Color* colour)
{
    if (!colour)
        return "nil";
    double r, g, b, a;
    if (!colour->getRGBA(r, g, b, a))
        return "pattern";
    return "#" + hexByte(r) + hexByte(g) + hexByte(b) + hexByte(a);
}

std::string colourText(const Ref<Color>& colour)
{
    return colourText(colour.get());
}

// Each visible pixel counts equally, however faint. A stored 100 at alpha 128 counts as about 199,
// while alpha itself is averaged as stored.
std::string averageColour(const Image& image)
{
    if (!image.bitmap())
        return "none";
    const Bitmap& bitmap = *image.bitmap();
    double sum[4] = {};
    double count = 0;
    for (uint32_t y = 0; y < bitmap.height(); ++y)
        for (uint32_t x = 0; x < bitmap.width(); ++x) {
            const uint8_t* p = bitmap.row(y) + x * 4;
            // Fully transparent pixels have no colour to recover, and dividing by their alpha
            // would be a division by zero.
            if (p[3] == 0)
                continue;
            for (int i = 0; i < 3; ++i)
                sum[i] += p[i] * 255.0 / p[3];
            sum[3] += p[3];
            ++count;
        }
    if (count == 0)
        return "transparent";
    // The means are on a 0 to 255 scale, and hexByte expects 0 to 1.
    return "#" + hexByte(sum[0] / count / 255) + hexByte(sum[1] / count / 255) + hexByte(sum[2] / count / 255) + hexByte(sum[3] / count / 255);
}

std::string imageText(const Ref<Image>& image)
{
    if (!image)
        return "nil";
    char text[64];
    // %g drops trailing zeros, so whole sizes read as "300x300@1".
    std::snprintf(text, sizeof text, "%gx%g@%g ", image->size().width, image->size().height, image->scale());
    return text + averageColour(*image);
}

std::string boolText(bool value)
{
    return value ? "true" : "false";
}

Id lockScreenView()
{
    return Id(springboard::LockScreenDriver::lockScreenView());
}

// A leading underscore selects the instance variable of that name; any other name is sent to the
// owner as a message without arguments.
Id hostPart(const Id& owner, const char* selectorOrIvar)
{
    if (selectorOrIvar[0] == '_')
        return ivarNamed(owner, selectorOrIvar);
    return send<Id>(owner, selectorOrIvar);
}

// The entries passed are the whole new content; earlier ones are not merged in.
void changePreferences(const Dictionary::Entries& preferences)
{
    if (auto written = PropertyList::writeFile(preferencesPath, Dictionary::make(preferences)); !written)
        throw std::runtime_error("cannot write the preferences: " + written.reason());
    // Posted only after the file is written, since a Darwin notification carries no data and the
    // receiver has to read the new values itself.
    CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(), tessaline::core::preferencesChangedNotification, nullptr, nullptr, true);
    send(lockScreenView(), "setNeedsLayout");
    springboard::LockScreenDriver::runFor(springboard::LockScreenDriver::settleTime);
}

// Reads at most 64 MiB (64 << 20 bytes). A failed read also gives "none", so that text alone does
// not prove the file is absent.
std::string cacheFileText()
{
    auto bytes = FileManager::readRegularFile(cachePath, 64 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "none";
}

void playArtworkTrack()
{
    springboard::LockScreenDriver::play(track(jpegArtwork(300, 1), 11));
    springboard::LockScreenDriver::runFor(springboard::LockScreenDriver::settleTime);
}

// This is the library's own variable, not a copy: copy the Ref to compare the cover before and
// after a change.
Ref<View>& cover()
{
    return libraryGlobal<Ref<View>>("activeTLLockScreenView");
}

Id yes()
{
    return Number::make(true);
}

}
