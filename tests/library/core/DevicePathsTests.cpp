// The device's layout is the device's: the files and folders stay where an
// installed package and an existing preferences file have them.
#include "library/core/DevicePaths.h"

#include <gtest/gtest.h>

#include <string>

using namespace tessaline::core;

// Compares the library's path and name constants with the literal locations on the device. The
// domain itself is taken from the library and put into two of the expected values, so those rows
// check only how it is built in.
TEST(DevicePaths, StayWhereTheDeviceHasThem)
{
    const std::string domain = preferencesDomain;
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    } cases[] = {
        { "preferences file", preferencesFilePath, "/var/mobile/Library/Preferences/" + domain + ".plist" },
        { "preferences folder", preferencesFolder, "/var/mobile/Library/Preferences" },
        { "change notification", preferencesChangedNotification, domain + ".settingschanged" },
        { "support folder", supportFolder, "/Library/Application Support/Tessaline" },
        { "themes root", themesRoot, "/Library/Application Support/Tessaline/Themes" },
        { "cache folder", cacheFolder, "/Library/Application Support/Tessaline/Cache" },
        { "colour cache", colourCachePath, "/Library/Application Support/Tessaline/Cache/colours.plist" },
    };
    for (auto& testCase : cases)
        EXPECT_EQ(testCase.path, testCase.expected) << testCase.name;
    // Needed because an empty domain would still match the two rows built from it.
    EXPECT_FALSE(domain.empty());
}
