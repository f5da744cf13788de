#pragma once

#include "hosts/music/MusicDriver.h"
#include "support/ChildProcess.h"
#include "platform/foundation/Dictionary.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <dlfcn.h>
#include <functional>
#include <stdexcept>
#include <string>

// The Music app booted with the library loaded, in a child process of its
// own, on a fresh phone root holding a theme "Frame" (the artwork 200 × 200
// around the anchor) and the given preferences.
namespace music_testing {

// A global of the loaded library, by its exported name.
template<typename T>
T& libraryGlobal(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol)
        throw std::runtime_error(std::string("the library exports no ") + name);
    return *static_cast<T*>(symbol);
}

// An item whose artwork has two flat halves, so that the analysis finds a
// background and a distinct primary colour; the shade tells items apart.
music::Track track(uint64_t id, uint8_t shade);

// Runs the scenario once the app has booted, before the now-playing screen
// is shown.
Observations inMusicApp(platform::Dictionary::Entries preferences, const std::function<void(Observations&)>& scenario, music::MusicDriver::BootOptions = {});
// The same with the now-playing screen shown and settled.
Observations onNowPlaying(platform::Dictionary::Entries preferences, const std::function<void(Observations&)>& scenario, music::MusicDriver::BootOptions = {});

// Writes the preferences file anew and posts its change notification, as
// the settings pane does, and lets the app take it in.
void changePreferences(platform::Dictionary::Entries preferences);

std::string yesNo(bool);
// "r g b a" to three decimals; "nil"; "pattern" for a colour holding an image.
std::string colourText(const platform::Ref<platform::Color>&);

}
