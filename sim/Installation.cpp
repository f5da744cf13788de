#include "sim/Installation.h"

#include "platform/foundation/DevicePath.h"
#include "sim/VerbError.h"

#include <algorithm>
#include <unistd.h>

namespace sim::Installation {

std::filesystem::path buildDirectory()
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : executable.parent_path().parent_path();
}

std::filesystem::path deviceSystemDirectory() { return buildDirectory() / "device-system"; }
// The name scripts/package gives it, from the same build settings.
std::filesystem::path packageFile()
{
    return buildDirectory() / "packages" / (std::string(TESSALINE_PREFERENCES_DOMAIN) + "_" + TESSALINE_VERSION + "_" + TESSALINE_PACKAGE_ARCHITECTURE + ".deb");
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
    std::error_code failure;
    auto from = addonDirectory(name);
    if (!std::filesystem::is_directory(from, failure))
        throw VerbError::failure(from.string() + " is missing: build the project first (scripts/setup)");
    std::filesystem::copy(from, platform::DevicePath::root(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, failure);
    if (failure)
        throw VerbError::failure("cannot install the add-on '" + name + "': " + failure.message());
}

}
