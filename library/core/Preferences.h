#pragma once

#include "library/core/Export.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/Dictionary.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessaline::core {

// "/var/mobile/Library/Preferences/<domain>.plist".
std::string preferencesFilePath();
// "<domain>.settingschanged".
std::string preferencesChangedNotification();

// The dictionary-only reload: `preferences` becomes the parsed file (nil when
// it is missing, unparsable or not a dictionary, or past the property-list
// reader's document limits: 4 MiB, 32 levels, 32,768 objects); the theme
// names are kept.
void reloadPreferencesDictionary();

// Values looked up in `preferences` at the moment of use, by the reader's
// conversion; absent keys read as false, 0, 0.0 or nil.
bool preferenceBool(std::string_view key);
long preferenceInteger(std::string_view key);
double preferenceDouble(std::string_view key);
float preferenceFloat(std::string_view key);
platform::Id preferenceValue(std::string_view key);
bool hasPreference(std::string_view key);

}

// The change-notification callback: the full reload (dictionary, then both
// theme names). Its arguments are the notification centre's and are ignored.
extern "C" TESSALINE_EXPORT void reloadPreferences(platform::NotifyCenter*, void* observer, const platform::Id& name, const void* object, const platform::Id& userInfo);
