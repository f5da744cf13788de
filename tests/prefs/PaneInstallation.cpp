/*
 * Creates the folders a device root needs, then copies the package's two preference folders into
 * it.
 */
#include "PaneInstallation.h"

#include <filesystem>

namespace fs = std::filesystem;

void installPane(const testing_support::TemporaryDeviceRoot& root)
{
    // fs::copy does not create missing parents of its target, so Library has to exist before the
    // loop.
    fs::create_directories(root.path() / "Library");
    fs::create_directories(root.hostPath("/var/mobile/Library/Preferences"));
    for (auto* folder : { "Library/PreferenceBundles", "Library/PreferenceLoader" })
        fs::copy(fs::path(TESSALINE_PACKAGE_DIR) / folder, root.path() / folder, fs::copy_options::recursive);
}
