#pragma once

#include "library/core/Export.h"
#include "library/core/PreferenceSchema.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/Dictionary.h"

namespace tessaline::core {

// The dictionary-only reload: `preferences` becomes the parsed file (nil when
// it is missing, unparsable or not a dictionary, or past the property-list
// reader's document limits: 4 MiB, 32 levels, 32,768 objects); the theme
// names are kept.
void reloadPreferencesDictionary();

// Values looked up in `preferences` at the moment of use, by the reader's
// conversion; absent keys read as false, 0 (Dark), 0.0 or nil.
bool preferenceBool(Preference);
BackgroundMode preferenceMode(Preference);
double preferenceDouble(Preference);
platform::Id preferenceValue(Preference);
bool hasPreference(Preference);

}

// The change-notification callback: the full reload (dictionary, then both
// theme names). Its arguments are the notification centre's and are ignored.
extern "C" TESSALINE_EXPORT void reloadPreferences(platform::NotifyCenter*, void* observer, const platform::Id& name, const void* object, const platform::Id& userInfo);
