// new-root DIR [--bare]: a fresh device root, laid out as a device with the
// package installed.
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "sim/Installation.h"
#include "sim/Verb.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// Folders every device has, whatever is installed.
constexpr const char* deviceFolders[] = {
    "/var/mobile/Library/Preferences",
    "/var/log",
    "/var/run/notifyd",
};

void copyTree(const fs::path& from, const fs::path& to)
{
    std::error_code failure;
    if (!fs::is_directory(from, failure))
        throw sim::VerbError::failure(from.string() + " is missing: build the project first (scripts/setup)");
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, failure);
    if (failure)
        throw sim::VerbError::failure("cannot copy " + from.string() + " into " + to.string() + ": " + failure.message());
}

sim::VerbRunner configure(CLI::App& command)
{
    auto directory = std::make_shared<std::string>();
    auto bare = std::make_shared<bool>(false);
    command.add_option("DIR", *directory, "the folder to make; it must not exist or be empty")->required();
    command.add_flag("--bare", *bare, "install the deliverables only, without the demo themes, artwork and preferences");
    return [directory, bare](const sim::GlobalOptions& options) {
        std::error_code failure;
        fs::path root = fs::absolute(*directory, failure).lexically_normal();
        if (fs::exists(root, failure) && !(fs::is_directory(root, failure) && fs::is_empty(root, failure)))
            throw sim::VerbError::failure("'" + root.string() + "' already exists and is not an empty folder");
        fs::create_directories(root, failure);
        if (failure)
            throw sim::VerbError::failure("cannot create '" + root.string() + "': " + failure.message());
        platform::DevicePath::setRoot(root);

        std::vector<fs::path> layers = { sim::Installation::deviceSystemDirectory(), sim::Installation::packageDirectory() };
        if (!*bare)
            layers.push_back(sim::Installation::demoContentDirectory());
        for (auto& layer : layers) {
            // Only the package is required: a build may have no host plug-ins
            // or demo content to add.
            if (layer != sim::Installation::packageDirectory() && !fs::exists(layer, failure))
                continue;
            copyTree(layer, root);
        }
        for (auto* folder : deviceFolders)
            platform::FileManager::createDirectory(folder);

        // The device it describes: the demo phone unless the global options
        // say otherwise; those options then hold for this root for good.
        auto device = platform::DeviceDescription::current();
        if (!options.system)
            device.systemVersion = "7.1.2";
        if (!device.write())
            throw sim::VerbError::failure("cannot write the device description into '" + root.string() + "'");
        std::cout << "made device root " << root.string() << (*bare ? " (deliverables only)" : "") << "\n";
        return 0;
    };
}

const sim::VerbRegistration registration({ "new-root", "make a fresh device root with the deliverables (and the demo content unless --bare)", configure });

}
