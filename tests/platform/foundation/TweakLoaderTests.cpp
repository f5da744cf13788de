/*
 * Runs the tweak loader on folders of paired .plist and .dylib files in a temporary device root
 * and checks which libraries it opens. Each test sets the main bundle identifier before calling
 * loadTweaks, since the filters are matched against it and it is shared by the whole process. The
 * names that loadTweaks returns are compared with the expected list, and two tests also look for
 * traces of the loaded library in the process.
 */
#include "TemporaryDeviceRoot.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TweakLoader.h"
#include "platform/runtime/Class.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>

using namespace platform;

namespace {

// The identifier goes into the XML as it is, so it must hold no character that XML would need
// escaped.
std::string filterFor(const std::string& bundle)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Filter</key><dict><key>Bundles</key>"
           "<array><string>" + bundle + "</string></array></dict></dict></plist>\n";
}

}

TEST(TweakLoader, OpensTheLibrariesWhoseFilterNamesTheBundleAndSkipsBrokenOnes)
{
    testing_support::TemporaryDeviceRoot root;
    std::string folder = TweakLoader::dynamicLibrariesPath;
    // The plist is written first, because copy_file creates no folders and fails if the target's
    // folder is missing.
    auto installTweak = [&](const std::string& name, const std::string& filter) {
        root.writeFile(folder + "/" + name + ".plist", filter);
        std::filesystem::copy_file(MARKER_TWEAK_PATH, root.hostPath(folder + "/" + name + ".dylib"));
    };
    installTweak("AAA-Broken", "<plist><dict><key>Filter</key>");
    installTweak("BBB-Other", filterFor("com.example.other"));
    installTweak("CCC-NoFilter", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    installTweak("DDD-Match", filterFor("com.example.host"));
    // A filter without its library: nothing to open, nothing breaks.
    root.writeFile(folder + "/EEE-Missing.plist", filterFor("com.example.host"));

    MainBundle::setIdentifier("com.example.host");
    EXPECT_EQ(TweakLoader::loadTweaks(), std::vector<std::string> { "DDD-Match.dylib" });
    // The name in the result could be reported without a load; finding the class shows that the
    // library's code really is in the process.
    EXPECT_NE(objc_getClass("TestMarkerTweakLoaded"), nullptr);

    // The library from the first call stays loaded, yet the result must be empty: it lists what
    // matched in this call.
    MainBundle::setIdentifier("com.example.nobody");
    EXPECT_TRUE(TweakLoader::loadTweaks().empty());
}

// A library that is a link is followed inside the device root only; one that
// leads out of it is not opened.
TEST(TweakLoader, ALibraryLinkedOutOfTheRootIsNotOpened)
{
    testing_support::TemporaryDeviceRoot root;
    std::string outside = (std::filesystem::temp_directory_path() / "tessaline-outside-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string holds the real folder name
    // from here on.
    ASSERT_TRUE(mkdtemp(outside.data()));
    std::string outsideLibrary = outside + "/Outside.dylib";
    std::filesystem::copy_file(MARKER_TWEAK_PATH, outsideLibrary);
    std::string climbing;
    // Enough steps up to pass the device root and reach the host's root, where further steps stay
    // put. The outside path is then appended without its leading slash.
    for (int i = 0; i < 32; ++i)
        climbing += "../";
    std::string folder = TweakLoader::dynamicLibrariesPath;
    std::filesystem::create_directories(root.hostPath("/var/stored"));
    std::filesystem::copy_file(MARKER_TWEAK_PATH, root.hostPath("/var/stored/Stored.dylib"));
    auto installLink = [&](const std::string& name, const std::string& target) {
        root.writeFile(folder + "/" + name + ".plist", filterFor("com.example.linked"));
        std::filesystem::create_symlink(target, root.hostPath(folder + "/" + name + ".dylib"));
    };
    installLink("AAA-Outside", outsideLibrary);
    installLink("BBB-Climbing", climbing + outsideLibrary.substr(1));
    // An absolute target is taken from the device root, so this link leads to the copy under
    // /var/stored.
    installLink("CCC-Inside", "/var/stored/Stored.dylib");

    MainBundle::setIdentifier("com.example.linked");
    EXPECT_EQ(TweakLoader::loadTweaks(), std::vector<std::string> { "CCC-Inside.dylib" });
    // With RTLD_NOLOAD, dlopen returns a handle only for a library that is already loaded, so null
    // shows that this one never was.
    EXPECT_EQ(dlopen(outsideLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_NE(dlopen(root.hostPath("/var/stored/Stored.dylib").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    // This folder lies outside the device root, so it is removed by hand.
    std::filesystem::remove_all(outside);
}

// A filter plist is read within the property-list reader's document limits:
// one at the length limit is taken, one a byte longer skips its tweak.
TEST(TweakLoader, AFilterAtTheLengthLimitIsReadAndOneByteMoreIsSkipped)
{
    testing_support::TemporaryDeviceRoot root;
    std::string folder = TweakLoader::dynamicLibrariesPath;
    std::filesystem::create_directories(root.hostPath(folder));
    std::filesystem::copy_file(MARKER_TWEAK_PATH, root.hostPath(folder + "/Limit.dylib"));
    MainBundle::setIdentifier("com.example.limit");
    std::string filter = filterFor("com.example.limit");
    size_t limit = PropertyList::documentLimits.fileBytes;

    // Pads with line ends after the closing tag, which keeps the document valid while its length
    // becomes exactly the limit. The unpadded filter must be shorter than the limit, or resize
    // would cut it.
    filter.resize(limit, '\n');
    root.writeFile(folder + "/Limit.plist", filter);
    EXPECT_EQ(TweakLoader::loadTweaks(), std::vector<std::string> { "Limit.dylib" });
    filter += '\n';
    root.writeFile(folder + "/Limit.plist", filter);
    EXPECT_TRUE(TweakLoader::loadTweaks().empty());
}
