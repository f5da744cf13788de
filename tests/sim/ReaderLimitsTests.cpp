// Every reader of an outside file at its limits: a file just within them is
// taken, one just past them gives the reader's quiet default (a refusal with
// a reason, for the simulator's package reader). The plist readers share the
// property-list reader's document limits, which its own tests hold at every
// limit (depth, objects, copied text); here each reader is seen to apply them
// to its own file, at the file-length limit.
#include "TemporaryDeviceRoot.h"

#include "hosts/drivers/MusicDriver.h"
#include "hosts/settings/PreferenceStore.h"
#include "hosts/settings/RowDescription.h"
#include "library/core/DevicePaths.h"
#include "library/core/Preferences.h"
#include "library/themes/ThemeMetrics.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "sim/DebianPackage.h"
#include "sim/Verb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string document(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// The document padded with white space after its end to `length` bytes.
std::string ofLength(std::string file, size_t length)
{
    file.resize(length, '\n');
    return file;
}

std::string repeated(const std::string& text, size_t count)
{
    std::string all;
    all.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i)
        all += text;
    return all;
}

struct PlistReader {
    const char* name;
    std::string devicePath;
    std::string body;
    // Whether the reader took the file now at the path.
    std::function<bool()> took;
};

std::vector<PlistReader> plistReaders()
{
    return {
        { "the library's preferences", tessaline::core::preferencesFilePath, "<dict><key>SelectedTheme</key><string>Limit</string></dict>", [] {
             tessaline::core::reloadPreferencesDictionary();
             return tessaline::core::hasPreference(tessaline::core::Preference::SelectedTheme);
         } },
        { "the settings framework's preferences", "/var/mobile/Library/Preferences/com.example.limit.plist", "<dict><key>offset</key><integer>7</integer></dict>", [] {
             auto row = settings::Specifier::create("Offset", settings::SliderCell);
             row->setProperty("defaults", String::make("com.example.limit"));
             row->setProperty("key", String::make("offset"));
             return settings::PreferenceStore::read(*row) != nullptr;
         } },
        { "a theme's metrics", "/Library/Application Support/Tessaline/Themes/Limit/iPhone/Metrics.plist", "<dict><key>ArtworkSizeX</key><integer>230</integer></dict>", [] {
             return tessaline::themes::readThemeMetrics("Limit", "iPhone").artworkSizeX == 230;
         } },
        { "a row description", "/Library/PreferenceBundles/Limit.bundle/Rows.plist", "<dict><key>items</key><array><dict><key>cell</key><string>PSSwitchCell</string></dict></array></dict>", [] {
             auto rows = settings::RowDescription::read("/Library/PreferenceBundles/Limit.bundle/Rows.plist", Id());
             return rows && rows->rows.size() == 1;
         } },
        { "a music library entry", std::string(music::musicLibraryFolder) + "/limit.plist", "<dict><key>Title</key><string>Limit</string></dict>", [] {
             return music::libraryTracks().size() == 1;
         } },
    };
}

TEST(ReaderLimits, EachPlistReaderTakesAFileAtTheLengthLimitAndRefusesOneByteMore)
{
    size_t limit = PropertyList::documentLimits.fileBytes;
    for (auto& reader : plistReaders()) {
        testing_support::TemporaryDeviceRoot root;
        std::string file = document(reader.body);
        root.writeFile(reader.devicePath, ofLength(file, limit));
        EXPECT_TRUE(reader.took()) << reader.name << ", " << limit << " bytes";
        root.writeFile(reader.devicePath, ofLength(file, limit + 1));
        EXPECT_FALSE(reader.took()) << reader.name << ", " << limit + 1 << " bytes";
    }
}

TEST(ReaderLimits, ARowDescriptionHoldsAtMostItsItemLimit)
{
    size_t limit = settings::RowDescription::maximumItems;
    auto withItems = [](size_t count) {
        return document("<dict><key>items</key><array>" + repeated("<dict><key>cell</key><string>PSSwitchCell</string></dict>", count) + "</array></dict>");
    };
    std::string atTheLimit = withItems(limit), past = withItems(limit + 1);
    auto rows = settings::RowDescription::parse(reinterpret_cast<const uint8_t*>(atTheLimit.data()), atTheLimit.size(), Id());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rows.size(), limit);
    EXPECT_FALSE(settings::RowDescription::parse(reinterpret_cast<const uint8_t*>(past.data()), past.size(), Id()));
}

TEST(ReaderLimits, APackageWhoseFilesPassTheLimitIsRefused)
{
    testing_support::TemporaryDeviceRoot folder;
    fs::path tree = folder.path() / "tree";
    fs::create_directories(tree / "DEBIAN");
    fs::create_directories(tree / "Library");
    std::ofstream(tree / "DEBIAN/control") << "Package: com.example.limit\nVersion: 1\nArchitecture: iphoneos-arm\nMaintainer: tests\nDescription: a package at the limit\n";
    std::ofstream(tree / "Library/file.txt") << std::string(3000, 'x');
    fs::path package = folder.path() / "limit.deb";
    sim::DebianPackage::build(tree, package);

    // The data archive's length is the limit that just takes it.
    size_t length = sim::DebianPackage::read(package).archive->size();
    auto read = sim::DebianPackage::read(package, length);
    EXPECT_EQ(read.fileCount(), 1u);
    try {
        sim::DebianPackage::read(package, length - 1);
        ADD_FAILURE() << "a package past the limit was read";
    } catch (const sim::VerbError& error) {
        EXPECT_NE(std::string(error.what()).find("holds more than " + std::to_string(length - 1) + " bytes of files"), std::string::npos) << error.what();
    }
}

}
