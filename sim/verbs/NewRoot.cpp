// new-root DIR [--package FILE.deb]... [--bare] [--addon NAME]...: a fresh
// device root, laid out as a device with the packages installed (the build's
// own by default) and the outside tweaks' stand-ins asked for.
#include "library/core/DevicePaths.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "sim/DebianPackage.h"
#include "sim/Installation.h"
#include "sim/Verb.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

namespace {

std::string octal(unsigned mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

// Folders every device has, whatever is installed.
constexpr const char* deviceFolders[] = {
    tessaline::core::preferencesFolder,
    "/var/log",
    "/var/run/notifyd",
};

// The package brings the themes; the demo content adds the rest.
const fs::path themesRoot = fs::path(tessaline::core::themesRoot).relative_path();

// The files new-root and the device write, whatever is installed.
const std::string deviceFiles[] = {
    tessaline::core::preferencesFilePath,
    platform::DeviceDescription::systemVersionPath,
    platform::DeviceDescription::simulatedDevicePath,
};

// What a folder's tree lays out in the root, but for the entries `skipped`
// (relative to `from`).
void addTree(sim::DebianPackage::Layout& layout, const fs::path& from, const fs::path& skipped = {})
{
    std::error_code failure;
    for (auto entry = fs::recursive_directory_iterator(from, failure); !failure && entry != fs::recursive_directory_iterator(); entry.increment(failure)) {
        fs::path relative = entry->path().lexically_relative(from);
        if (!skipped.empty() && relative == skipped) {
            entry.disable_recursion_pending();
            continue;
        }
        sim::DebianPackage::place(layout, "/" + relative.string(), entry->is_directory(failure));
    }
}

// Refuses, before anything is written, a package that takes a place the
// device keeps for itself: a folder where the preferences file (or another
// file the device writes) belongs, a file where a device folder or the demo
// content's folders belong, or a device folder its user cannot write (an
// unwritable notification folder leaves every observer deaf).
void checkPlaces(const std::vector<sim::DebianPackage>& packages, bool bare, const std::vector<std::string>& addons)
{
    sim::DebianPackage::Layout layout;
    for (auto* folder : deviceFolders)
        sim::DebianPackage::place(layout, folder, true);
    for (auto& file : deviceFiles)
        sim::DebianPackage::place(layout, file, false);
    std::error_code failure;
    if (fs::exists(sim::Installation::deviceSystemDirectory(), failure))
        addTree(layout, sim::Installation::deviceSystemDirectory());
    if (!bare && fs::exists(sim::Installation::demoContentDirectory(), failure))
        addTree(layout, sim::Installation::demoContentDirectory(), themesRoot);
    for (auto& addon : addons)
        addTree(layout, sim::Installation::addonDirectory(addon));
    for (auto& package : packages) {
        package.fitInto(layout);
        for (size_t i = 0; i < package.members.size(); ++i) {
            bool deviceFolder = std::find(std::begin(deviceFolders), std::end(deviceFolders), package.devicePaths[i]) != std::end(deviceFolders);
            if (deviceFolder && (package.members[i].mode & 0700) != 0700)
                throw sim::VerbError::failure("the package " + package.name + " makes " + package.devicePaths[i] + " a folder the device's user cannot write (mode " + octal(package.members[i].mode) + ")");
        }
    }
}

// What the simulated device comes with, as the jailbroken device does: its
// hooking runtime and the settings app's loader of preference bundles.
constexpr const char* devicePackages[] = { "mobilesubstrate", "preferenceloader" };

// Refuses, before anything is written, a package whose dependencies are
// neither among the packages installed with it nor the device's own: its
// files would be there, but not what makes them run (a theme without the
// library is never shown).
void checkDependencies(const std::vector<sim::DebianPackage>& packages)
{
    auto isInstalled = [&](const std::string& name) {
        return std::find(std::begin(devicePackages), std::end(devicePackages), name) != std::end(devicePackages)
            || std::any_of(packages.begin(), packages.end(), [&](const sim::DebianPackage& package) { return package.name == name; });
    };
    for (auto& package : packages) {
        std::string missing;
        for (auto& alternatives : package.depends) {
            if (std::none_of(alternatives.begin(), alternatives.end(), isInstalled)) {
                std::string clause;
                for (auto& name : alternatives)
                    clause += (clause.empty() ? "" : " or ") + name;
                missing += (missing.empty() ? "" : ", ") + clause;
            }
        }
        if (!missing.empty())
            throw sim::VerbError::failure("the package " + package.name + " depends on " + missing + ", not installed: pass its package too (--package FILE.deb)");
    }
}

sim::VerbRunner configure(CLI::App& command)
{
    auto directory = std::make_shared<std::string>();
    auto packages = std::make_shared<std::vector<std::string>>();
    auto bare = std::make_shared<bool>(false);
    auto addons = std::make_shared<std::vector<std::string>>();
    command.add_option("DIR", *directory, "the folder to make; it must not exist or be empty")->required();
    command.add_option("--package", *packages, "a device package to install, repeatable, in order (default: the one this build made, " + sim::Installation::packageFile().filename().string() + ")");
    command.add_flag("--bare", *bare, "install the package only, without the demo artwork and preferences");
    command.add_option("--addon", *addons, "also install an outside tweak's stand-in: convergence (the lock-screen replacement), pnmusica (the Music app's artwork backdrop)")->check(CLI::IsMember(sim::Installation::addonNames()));
    return [directory, packages, bare, addons](const sim::GlobalOptions& options) {
        std::error_code failure;
        std::vector<fs::path> files(packages->begin(), packages->end());
        if (files.empty()) {
            files.push_back(sim::Installation::packageFile());
            if (!fs::exists(files.back(), failure))
                throw sim::VerbError::failure("no package at " + files.back().string() + ": build the project first (scripts/setup), or pass --package FILE.deb");
        }
        // Read (and so checked) before the root is made.
        auto installed = sim::DebianPackage::readAll(files);
        checkDependencies(installed);
        checkPlaces(installed, *bare, *addons);

        fs::path root = fs::absolute(*directory, failure).lexically_normal();
        // Made only where it is named: not through a link, dangling or not.
        if (fs::is_symlink(fs::symlink_status(root, failure)))
            throw sim::VerbError::failure("'" + root.string() + "' is a link: name the folder to make itself");
        if (fs::exists(root, failure) && !(fs::is_directory(root, failure) && fs::is_empty(root, failure)))
            throw sim::VerbError::failure("'" + root.string() + "' already exists and is not an empty folder");
        fs::create_directories(root, failure);
        if (failure)
            throw sim::VerbError::failure("cannot create '" + root.string() + "': " + failure.message());
        platform::DevicePath::setRoot(root);

        // A build may have no host plug-ins or demo content to add.
        if (fs::exists(sim::Installation::deviceSystemDirectory(), failure))
            sim::Installation::copyIntoRoot(sim::Installation::deviceSystemDirectory());
        for (auto& package : installed)
            package.install();
        if (!*bare && fs::exists(sim::Installation::demoContentDirectory(), failure))
            sim::Installation::copyIntoRoot(sim::Installation::demoContentDirectory(), themesRoot);
        for (auto& addon : *addons)
            sim::Installation::installAddon(addon);
        for (auto* folder : deviceFolders) {
            if (auto made = platform::FileManager::createDirectory(folder); !made)
                throw sim::VerbError::failure(std::string("cannot make the folder ") + folder + " in the device root: " + made.reason());
        }

        // The device it describes: the demo phone unless the global options
        // say otherwise; those options then hold for this root for good.
        auto device = platform::DeviceDescription::current();
        if (!options.system)
            device.systemVersion = "7.1.2";
        if (!device.write())
            throw sim::VerbError::failure("cannot write the device description into '" + root.string() + "'");
        std::string names;
        size_t fileCount = 0;
        for (auto& package : installed) {
            names += (names.empty() ? "" : ", ") + package.name + " " + package.version;
            fileCount += package.fileCount();
        }
        std::cout << "made device root " << root.string() << " with " << names << " installed (" << fileCount << " files)"
                  << (*bare ? ", without the demo artwork and preferences" : "") << "\n";
        return 0;
    };
}

const sim::VerbRegistration registration({ "new-root", "make a fresh device root with device packages installed (and the demo artwork and preferences unless --bare)", configure });

}
