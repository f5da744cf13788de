/*
 * Keeps the parsed preferences file in the global `preferences` and answers typed reads from it.
 * The typed reads all go through preferenceValue, which looks the key up afresh, so a reload shows
 * at the next read.
 */
#include "library/core/Preferences.h"

#include "library/core/DevicePaths.h"
#include "library/core/Globals.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ValueConversions.h"

namespace tessaline::core {

void reloadPreferencesDictionary()
{
    preferences = platform::PropertyList::readDictionary(preferencesFilePath);
}

platform::Id preferenceValue(Preference preference)
{
    return preferences ? preferences->objectForKey(preferenceKey(preference)) : platform::Id();
}

bool hasPreference(Preference preference)
{
    // Tells a stored false or 0 from an absent key, which the typed readers answer alike.
    return static_cast<bool>(preferenceValue(preference));
}

bool preferenceBool(Preference preference)
{
    return platform::boolValue(preferenceValue(preference));
}

BackgroundMode preferenceMode(Preference preference)
{
    return backgroundMode(platform::integerValue(preferenceValue(preference)));
}

double preferenceDouble(Preference preference)
{
    return platform::doubleValue(preferenceValue(preference));
}


}

extern "C" void reloadPreferences(platform::NotifyCenter*, void*, const platform::Id&, const void*, const platform::Id&)
{
    tessaline::core::reloadPreferencesDictionary();
    // The dictionary has to be replaced first: both names are looked up in it.
    selectedThemeName = tessaline::core::preferenceValue(tessaline::core::Preference::SelectedTheme);
    musicSelectedThemeName = tessaline::core::preferenceValue(tessaline::core::Preference::MusicSelectedTheme);
}
