#pragma once

#include "hosts/drivers/LockScreenDriver.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/Dictionary.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"
#include "support/ChildProcess.h"
#include "support/TemporaryDeviceRoot.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The lock-screen process with the real library in it, one per child
// process: a device root laid out as the device with the package installed
// (the host's plug-in, Tessaline.dylib and its filter, the cache folder), a
// theme, the preferences; then the host boots through its driver, whose
// loader opens the library. The child reports what it saw as named texts.
namespace lockscreen_tests {

using Observations = std::map<std::string, std::string>;

struct DeviceSetup {
    std::string systemVersion = "7.1.2";
    platform::DeviceDescription::Idiom idiom = platform::DeviceDescription::Idiom::Phone;
    double screenWidth = 320;
    double screenHeight = 568;
    double screenScale = 2;
    platform::Dictionary::Entries preferences;
    // Absent: no preferences file.
    bool writePreferences = true;
    bool cacheFolder = true;
    // The test theme "Frame" (artwork 200 × 200 around the centre, a
    // placeholder of `placeholderGrey`); no placeholder when false.
    bool framePlaceholder = true;
    // The lock-screen replacement's stand-in, and its own switch.
    bool convergence = false;
    bool convergenceEnabled = true;
};

inline constexpr const char* cachePath = "/Library/Application Support/Tessaline/Cache/colours.plist";
inline constexpr uint8_t placeholderGrey = 90;

// Runs `scenario` in a child process on a booted lock screen of that device.
// Before the scenario the device is locked unless `locked` is false.
ChildReport onLockScreen(const DeviceSetup&, const std::function<void(Observations&)>& scenario, bool locked = true);

// A library global read through its exported name, in the child.
template<typename T>
T& libraryGlobal(const char* name);
void* librarySymbol(const char* name);
template<typename T>
T& libraryGlobal(const char* name)
{
    return *static_cast<T*>(librarySymbol(name));
}

// Artwork as a track brings it: a JPEG (quality 0.9) of `side` × `side`
// pixels, a diagonal blend of two colours with a band of a third, so that
// the analysis finds distinct colours; or a PNG.
std::vector<uint8_t> jpegArtwork(uint32_t side, uint32_t seed);
std::vector<uint8_t> pngArtwork(uint32_t side, uint32_t seed);
springboard::Track track(std::optional<std::vector<uint8_t>> artwork, std::optional<int64_t> identifier);
// In the child: plays the scenarios' usual track (a 300-pixel JPEG,
// identifier 11) and lets the screen settle.
void playArtworkTrack();

// "#rrggbbaa" of a colour read in RGB (rounded), "nil", or "pattern".
std::string colourText(const platform::Ref<platform::Color>&);
std::string colourText(const platform::Color*);
// A description of an image for comparisons: "WxH@S #mean" or "nil".
std::string imageText(const platform::Ref<platform::Image>&);
// The mean colour of the pixels with alpha above 0, un-premultiplied.
std::string averageColour(const platform::Image&);
std::string boolText(bool);
// A preference switched on, as the settings pane stores one.
platform::Id yes();

// The lock screen's parts, by the names the host and the library give them.
platform::Id lockScreenView();
// The theme's cover, as the library keeps it.
platform::Ref<platform::View>& cover();
platform::Id hostPart(const platform::Id& owner, const char* selectorOrIvar);

// Writes new preferences and posts the change notification, as the settings
// pane does, then lets the lock screen take it (and lay out).
void changePreferences(const platform::Dictionary::Entries&);

// The cache file's text, or "none".
std::string cacheFileText();

}
