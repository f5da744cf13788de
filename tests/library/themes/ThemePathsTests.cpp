/*
 * Checks how a theme name, a device family and a file kind become a device path, and which names
 * give no path at all.
 */
#include "library/themes/ThemePaths.h"

#include <gtest/gtest.h>

using namespace tessaline::themes;

TEST(ThemePaths, FilesFollowTheirFormatsUnderTheThemesRoot)
{
    struct Case {
        ThemeFile file;
        const char* path;
    } cases[] = {
        { ThemeFile::Metrics, "/Library/Application Support/Tessaline/Themes/My Theme/iPhone/Metrics.plist" },
        { ThemeFile::Mask, "/Library/Application Support/Tessaline/Themes/My Theme/iPhone/Mask.png" },
        { ThemeFile::Background, "/Library/Application Support/Tessaline/Themes/My Theme/iPhone/Background.png" },
        { ThemeFile::Overlay, "/Library/Application Support/Tessaline/Themes/My Theme/iPhone/Overlay.png" },
        { ThemeFile::Default, "/Library/Application Support/Tessaline/Themes/My Theme/iPhone/Default.png" },
    };
    for (auto& c : cases)
        EXPECT_EQ(themeFilePath("My Theme", "iPhone", c.file), c.path);
    // The "%@" has to come out as it went in, so a name must not be read as part of a format.
    EXPECT_EQ(themeFilePath("a%@b", "iPad", ThemeFile::Mask), "/Library/Application Support/Tessaline/Themes/a%@b/iPad/Mask.png");
}

TEST(ThemePaths, NamesThatWouldLeaveTheThemesRootNameNoTheme)
{
    // "x/.." would stay within the themes root, but is refused like the other names with a slash.
    for (const char* name : { "../x", "a/b", ".", "..", "", "/", "x/.." }) {
        EXPECT_FALSE(isThemeName(name)) << name;
        EXPECT_EQ(themeFilePath(name, "iPhone", ThemeFile::Metrics), std::nullopt) << name;
    }
    EXPECT_EQ(themeFilePath("Theme", "../iPhone", ThemeFile::Metrics), std::nullopt);
    // Dots alone do not rule a name out: only exactly "." and ".." are special to a file system.
    for (const char* name : { "...", ".hidden", "Théme ✓", "a..b" })
        EXPECT_TRUE(isThemeName(name)) << name;
}
