#pragma once

#include <string>

// The package's preferences file, relative to a device root.
inline const std::string preferencesPath = "var/mobile/Library/Preferences/" TESSALINE_PREFERENCES_DOMAIN ".plist";
