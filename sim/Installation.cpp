/*
 * Finds the build's output folders from the place of the running executable, and lays folder trees
 * into the current device root. An add-on's name is checked against the known list, turned into a
 * folder and handed to copyIntoRoot, which reads from the host's file system and writes by device
 * path through FileManager. Whatever root is current when a copy starts receives the files.
 */
#include "sim/Installation.h"

#include "library/core/DevicePaths.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "sim/VerbError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim::Installation {

namespace {

// No file the build lays out comes near it.
constexpr size_t largestFile = 256 << 20;

}

std::filesystem::path buildDirectory()
{
    // The link names the running executable, so two steps up from /x/build/bin/tessaline-sim give
    // /x/build; when it cannot be read, the working directory is used.
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : executable.parent_path().parent_path();
}

std::filesystem::path deviceSystemDirectory() { return buildDirectory() / "device-system"; }
// The name scripts/package gives it, from the same build settings.
std::filesystem::path packageFile()
{
    return buildDirectory() / "packages" / (std::string(tessaline::core::preferencesDomain) + "_" + TESSALINE_VERSION + "_" + TESSALINE_PACKAGE_ARCHITECTURE + ".deb");
}
std::filesystem::path demoContentDirectory() { return buildDirectory() / "demo-content"; }
std::filesystem::path demoRoot() { return buildDirectory() / "demo-root"; }
std::filesystem::path addonDirectory(const std::string& name) { return buildDirectory() / "addons" / name; }

const std::vector<std::string>& addonNames()
{
    static const std::vector<std::string> names { "convergence", "pnmusica" };
    return names;
}

void installAddon(const std::string& name)
{
    if (std::find(addonNames().begin(), addonNames().end(), name) == addonNames().end())
        throw VerbError::usage("there is no add-on '" + name + "' (there is: convergence, pnmusica)");
    copyIntoRoot(addonDirectory(name));
}

// Walks the tree, each folder before its contents, and stops at the first error; what was copied
// before that stays in the root.
void copyIntoRoot(const fs::path& from, const fs::path& skipped)
{
    std::error_code failure;
    if (!fs::is_directory(from, failure))
        throw VerbError::failure(from.string() + " is missing: build the project first (scripts/setup)");
    auto cannot = [&](const std::string& what) {
        std::string reason = errno != 0 ? std::strerror(errno) : failure ? failure.message() : "";
        return VerbError::failure("cannot copy " + from.string() + " into the device root: " + what + (reason.empty() ? "" : ": " + reason));
    };
    for (auto entry = fs::recursive_directory_iterator(from, failure); !failure && entry != fs::recursive_directory_iterator(); entry.increment(failure)) {
        fs::path relative = entry->path().lexically_relative(from);
        // A skipped folder is not entered either, so its contents stay out too; an empty `skipped`
        // skips nothing.
        if (!skipped.empty() && relative == skipped) {
            entry.disable_recursion_pending();
            continue;
        }
        std::string devicePath = "/" + relative.string();
        // Looks at the entry itself and not at a link's target, so a link reaches the refusal at
        // the end of the chain.
        auto status = entry->symlink_status(failure);
        // Clears an errno left by earlier work, which `cannot` would otherwise report in
        // preference to `failure`.
        errno = 0;
        if (failure)
            break;
        if (fs::is_directory(status)) {
            if (!platform::FileManager::createDirectory(devicePath))
                throw cannot("cannot make the folder " + devicePath);
        } else if (fs::is_regular_file(status)) {
            auto bytes = platform::FileManager::readRegularHostFile(entry->path(), largestFile);
            if (!bytes)
                throw cannot("cannot read " + entry->path().string());
            if (!platform::FileManager::writeAtomically(devicePath, bytes->data(), bytes->size()))
                throw cannot("cannot write " + devicePath);
            // fs::permissions needs a host path, so the device path is resolved once the file is
            // there to be changed.
            auto place = platform::DevicePath::resolve(devicePath);
            if (place)
                fs::permissions(*place, status.permissions(), failure);
            if (!place || failure)
                throw cannot("cannot set the permissions of " + devicePath);
        } else {
            throw VerbError::failure(entry->path().string() + " is a link or special file, which is not installed");
        }
    }
    // Reached after the break and also when opening or advancing the iterator failed, since each
    // of these ends the loop.
    if (failure)
        throw cannot("cannot read it");
}

}
