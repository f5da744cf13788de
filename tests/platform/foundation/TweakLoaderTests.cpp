#include "TemporaryDeviceRoot.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/TweakLoader.h"
#include "platform/runtime/Class.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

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
    EXPECT_NE(objc_getClass("TestMarkerTweakLoaded"), nullptr);

    MainBundle::setIdentifier("com.example.nobody");
    EXPECT_TRUE(TweakLoader::loadTweaks().empty());
}
