#pragma once

#include <string>

// The package's preferences file, relative to a device root, and the
// notification that says it changed.
inline const std::string preferencesPath = "var/mobile/Library/Preferences/" TESSALINE_PREFERENCES_DOMAIN ".plist";
inline const std::string changeNotification = TESSALINE_PREFERENCES_DOMAIN ".settingschanged";
// The line a simulator run prints when the notification is posted.
inline const std::string posted = "posted " + changeNotification;
