#include "library/core/Preferences.h"

#include "library/core/Globals.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ValueConversions.h"

namespace tessaline::core {

std::string preferencesFilePath()
{
    return std::string("/var/mobile/Library/Preferences/") + TESSALINE_PREFERENCES_DOMAIN + ".plist";
}

std::string preferencesChangedNotification()
{
    return std::string(TESSALINE_PREFERENCES_DOMAIN) + ".settingschanged";
}

void reloadPreferencesDictionary()
{
    preferences = platform::PropertyList::readDictionary(preferencesFilePath());
}

platform::Id preferenceValue(std::string_view key)
{
    return preferences ? preferences->objectForKey(key) : platform::Id();
}

bool hasPreference(std::string_view key)
{
    return static_cast<bool>(preferenceValue(key));
}

bool preferenceBool(std::string_view key)
{
    return platform::boolValue(preferenceValue(key));
}

long preferenceInteger(std::string_view key)
{
    return platform::integerValue(preferenceValue(key));
}

double preferenceDouble(std::string_view key)
{
    return platform::doubleValue(preferenceValue(key));
}

float preferenceFloat(std::string_view key)
{
    return platform::floatValue(preferenceValue(key));
}

}

extern "C" void reloadPreferences(platform::NotifyCenter*, void*, const platform::Id&, const void*, const platform::Id&)
{
    tessaline::core::reloadPreferencesDictionary();
    selectedThemeName = tessaline::core::preferenceValue("SelectedTheme");
    musicSelectedThemeName = tessaline::core::preferenceValue("MusicSelectedTheme");
}
