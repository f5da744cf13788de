/*
 * Checks which theme names are listed for a device family, first against a made-up file system and
 * then against real folders and links. The first test hands themeList both the listing and the
 * existence test, so it needs no files. The others call installedThemes, which takes no root and
 * must find the files through the TemporaryDeviceRoot alive in that test, so the root has to be
 * made first.
 */
#include "library/themes/ThemeList.h"

#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

using namespace tessaline::themes;

namespace {

// A file system as a map from device path to "is a folder".
ExistenceTest existenceIn(std::map<std::string, bool> paths)
{
    // The map is moved into the closure, so the returned test owns its paths. A path that is not
    // in the map leaves isDirectory as it was.
    return [paths = std::move(paths)](const std::string& path, bool& isDirectory) {
        auto found = paths.find(path);
        if (found == paths.end())
            return false;
        isDirectory = found->second;
        return true;
    };
}

const std::string root = "/Library/Application Support/Tessaline/Themes/";

}

TEST(ThemeList, KeepsFoldersWithTheFamilyEntryInListingOrder)
{
    auto exists = existenceIn({
        { root + "Zebra", true }, { root + "Zebra/iPhone", true },
        { root + "Both", true }, { root + "Both/iPhone", true }, { root + "Both/iPad", true },
        { root + "PadOnly", true }, { root + "PadOnly/iPad", true },
        { root + "PhoneFile", true }, { root + "PhoneFile/iPhone", false },
        { root + "Empty", true },
        { root + "plain.txt", false },
        { root + "plain.txt/iPhone", true },
        { root + ".AppleDouble", true }, { root + ".AppleDouble/iPhone", true }, { root + ".AppleDouble/iPad", true },
        { root + ".appledouble", true }, { root + ".appledouble/iPhone", true },
        { root + "a/b", true }, { root + "a/b/iPhone", true },
        { root + "..", true }, { root + "../iPhone", true },
    });
    std::vector<std::string> listing { "Zebra", "Both", "PadOnly", "PhoneFile", "Empty", "plain.txt", ".AppleDouble", ".appledouble", "a/b", "..", "Missing" };
    // The theme must be a folder, which drops plain.txt, but its family entry need only exist,
    // which keeps PhoneFile. The map holds entries for "a/b" and ".." too, so those are dropped
    // for their names. .AppleDouble is matched by exact case.
    EXPECT_EQ(themeList(listing, "iPhone", exists), (std::vector<std::string> { "Zebra", "Both", "PhoneFile", ".appledouble" }));
    EXPECT_EQ(themeList(listing, "iPad", exists), (std::vector<std::string> { "Both", "PadOnly" }));
    EXPECT_TRUE(themeList({}, "iPhone", exists).empty());
    EXPECT_TRUE(themeList(listing, "../iPhone", exists).empty());
}

TEST(ThemeList, InstalledThemesComeFromTheDeviceRoot)
{
    testing_support::TemporaryDeviceRoot device;
    EXPECT_TRUE(installedThemes("iPhone").empty());
    device.writeFile(root + "Vinyl/iPhone/Metrics.plist", "");
    device.writeFile(root + "Card/iPhone", "a plain file counts");
    device.writeFile(root + "Card/iPad/Metrics.plist", "");
    device.writeFile(root + "Pad/iPad/Metrics.plist", "");
    device.writeFile(root + "readme.txt", "");
    device.writeFile(root + ".AppleDouble/iPhone/x", "");
    // Vinyl was written before Card, yet Card is expected first: the names come back sorted.
    EXPECT_EQ(installedThemes("iPhone"), (std::vector<std::string> { "Card", "Vinyl" }));
    EXPECT_EQ(installedThemes("iPad"), (std::vector<std::string> { "Card", "Pad" }));
}

// A theme folder may be a link, as long as it leads to a folder of the device
// root: an absolute target names the root's folder, never this machine's.
TEST(ThemeList, LinkedThemesAreListedOnlyWhenTheyLeadInsideTheRoot)
{
    testing_support::TemporaryDeviceRoot device;
    std::string outside = (std::filesystem::temp_directory_path() / "tessaline-outside-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(outside.data()));
    std::filesystem::create_directories(std::filesystem::path(outside) / "Theme/iPhone");
    device.writeFile("/var/mobile/Stored/iPhone/Metrics.plist", "");
    auto linkTheme = [&](const std::string& name, const std::string& target) {
        std::filesystem::create_directories(device.hostPath(root));
        std::filesystem::create_symlink(target, device.hostPath(root + name));
    };
    linkTheme("Inside", "/var/mobile/Stored");
    linkTheme("Outside", outside + "/Theme");
    // The first four steps up lead from Themes to the device root, the others above it.
    linkTheme("Climbing", "../../../../../../../../../../.." + outside + "/Theme");
    EXPECT_EQ(installedThemes("iPhone"), std::vector<std::string> { "Inside" });

    // The same absolute target, once the root has it, is the root's.
    device.writeFile(outside + "/Theme/iPhone/Metrics.plist", "");
    // Climbing stays unlisted although the root now has that folder, because its steps still leave
    // the root.
    EXPECT_EQ(installedThemes("iPhone"), (std::vector<std::string> { "Inside", "Outside" }));
    std::filesystem::remove_all(outside);
}
