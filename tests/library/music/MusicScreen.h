#pragma once

// The Music app's now-playing screen booted with the library loaded, in a
// child process of its own per scenario (the library's globals exist once
// per process), and the small things its tests read.
#include "hosts/drivers/MusicDriver.h"
#include "support/ChildProcess.h"
#include "support/Pixels.h"
#include "platform/foundation/Dictionary.h"
#include "platform/graphics/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace music_testing {

// One of the library's exported globals, as the library holds it.
template<typename T>
T& libraryGlobal(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol)
        throw std::runtime_error(std::string("the library exports no ") + name);
    return *static_cast<T*>(symbol);
}

// Artwork of two flat halves, so that the analysis finds a background and a
// distinct primary colour.
std::vector<uint8_t> twoToneArtwork(uint32_t side, const uint8_t top[3], const uint8_t bottom[3]);
// Artwork of one colour, `width` × `height` pixels at scale 1.
std::vector<uint8_t> solidArtwork(uint32_t width, uint32_t height, testing_support::StraightRgba);
// "red", "green", "blue" or "white" for an image whose centre is near that
// colour, else the centre's channels; "none" without a bitmap.
std::string centreColourName(const platform::Ref<platform::Image>&);
// "width×height" in points ("none" for no image).
std::string sizeText(const platform::Ref<platform::Image>&);
// The track identifier the library attached to an image, "none" without.
std::string trackIdentifierOf(const platform::Ref<platform::Image>&);
// The library's current artwork.
platform::Ref<platform::Image>& currentArtwork();

// An item whose artwork is two halves shaded by `shade`.
music::Track track(uint64_t id, uint8_t shade);

struct ScreenOptions {
    music::MusicDriver::BootOptions boot = {};
    // Show the now-playing screen before the scenario.
    bool show = true;
    // Let the screen's appearance settle before the scenario.
    bool settle = true;
    // A pad (768 × 1024) instead of a phone (320 × 568).
    bool pad = false;
    // A phone's main screen height: 480 for the shorter phone.
    double phoneHeight = 568;
    // The device's system version, when not the fresh root's.
    std::optional<std::string> systemVersion = {};
    // Runs on the laid-out device root before the app boots and the loader
    // injects the library: the app's classes may be registered and watched.
    std::function<void()> beforeBoot = {};
};

using Report = ChildReport;

// Boots the Music app with the library on a fresh phone root (with the
// theme "Frame": the artwork 200 × 200 around the anchor) and these
// preferences, shows the now-playing screen, then runs the scenario.
Report onNowPlaying(platform::Dictionary::Entries preferences, const std::function<void(Observations&)>& scenario, ScreenOptions = {});
// The same with the app booted and the now-playing screen not yet shown.
Report inMusicApp(platform::Dictionary::Entries preferences, const std::function<void(Observations&)>& scenario, ScreenOptions = {});

// Writes a file of the device (its folders made) in the scenario's root.
void writeDeviceFile(const std::string& devicePath, const std::vector<uint8_t>& bytes);

// Writes the preferences file anew and posts its change notification, as
// the settings pane does, and lets the app take it in.
void changePreferences(platform::Dictionary::Entries preferences);

// The screen restyled by each switch, and not at all.
struct Setting {
    const char* name;
    platform::Dictionary::Entries preferences;
    bool restyled;
};

// The now-playing screen's playback controls view.
platform::Id controls();
// The app's own tint, the system blue.
platform::Ref<platform::Color> blue();

// The library's views and colours the tests look at, by their globals.
platform::Ref<platform::View>& container();
platform::Ref<platform::ImageView>& backdropView();
platform::Ref<platform::Color>& colour(const char* global);
// The now-playing controller's view.
platform::Ref<platform::View> screenView();

std::string yesNo(bool);
// "x y width height", each to six significant digits.
std::string rectText(platform::Rect);
// "r g b a" to three decimals, "pattern" for a pattern colour, "nil".
std::string colourText(const platform::Ref<platform::Color>&);
std::string colourText(const platform::Id&);

}
