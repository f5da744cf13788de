#pragma once

// Where the device keeps what the library, the settings pane and the
// simulator share: the preferences domain (a build setting), the files it
// names and the folders of the themes and the cache. The pane reads this
// header too, so it depends on nothing but the standard library.

#ifndef TESSALINE_PREFERENCES_DOMAIN
#error "TESSALINE_PREFERENCES_DOMAIN is set by the build (the top-level CMakeLists.txt)"
#endif

namespace tessaline::core {

inline constexpr const char* preferencesDomain = TESSALINE_PREFERENCES_DOMAIN;
inline constexpr const char* preferencesFolder = "/var/mobile/Library/Preferences";
// The one file the pane writes and the library reads.
inline constexpr const char* preferencesFilePath = "/var/mobile/Library/Preferences/" TESSALINE_PREFERENCES_DOMAIN ".plist";
// The system-wide notification the pane posts after each change.
inline constexpr const char* preferencesChangedNotification = TESSALINE_PREFERENCES_DOMAIN ".settingschanged";

inline constexpr const char* supportFolder = "/Library/Application Support/Tessaline";
// Every theme lives in one folder of this root; a theme's name is its
// folder's name, used as is.
inline constexpr const char* themesRoot = "/Library/Application Support/Tessaline/Themes";
// Owned by the mobile user, so the lock screen and the Music app can both
// write the colour cache in it.
inline constexpr const char* cacheFolder = "/Library/Application Support/Tessaline/Cache";
inline constexpr const char* colourCachePath = "/Library/Application Support/Tessaline/Cache/colours.plist";

}
