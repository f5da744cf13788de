/*
 * Fills a temporary device root with the files the options select, by copying build products to
 * their device paths, and then writes the device description. Folders are made before anything is
 * copied into them. Files already there are overwritten, so a root can be laid out again, but a
 * part that is switched off is not removed.
 */
#include "LockScreenInstallation.h"

#include "platform/foundation/DeviceDescription.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace testing_support {

void installLockScreenProcess(const TemporaryDeviceRoot& root, const LockScreenInstallation& installation)
{
    auto libraries = root.hostPath("/Library/MobileSubstrate/DynamicLibraries");
    fs::create_directories(libraries);
    fs::create_directories(root.hostPath("/var/mobile/Library/Preferences"));
    if (installation.plugin) {
        auto plugin = root.hostPath(nowPlayingPluginPath);
        fs::create_directories(plugin.parent_path());
        fs::copy_file(NOW_PLAYING_PLUGIN_FILE, plugin, fs::copy_options::overwrite_existing);
    }
    if (installation.tessaline) {
        fs::copy_file(TESSALINE_DYLIB_FILE, libraries / "Tessaline.dylib", fs::copy_options::overwrite_existing);
        fs::copy_file(TESSALINE_FILTER_PLIST_FILE, libraries / "Tessaline.plist", fs::copy_options::overwrite_existing);
    }
    if (installation.convergence) {
        fs::copy(CONVERGENCE_ADDON_DIR, root.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Written after the add-on's folder is copied over the root, so that convergenceEnabled
        // decides even if that folder brings a preferences file of its own.
        root.writeFile(convergencePreferencesPath,
            std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Enabled</key>") + (installation.convergenceEnabled ? "<true/>" : "<false/>") + "</dict></plist>");
    }
    // The demo phone, as a fresh root describes it.
    platform::DeviceDescription device;
    device.systemVersion = "7.1.2";
    device.write();
    platform::DeviceDescription::setOverrides({});
}

}
