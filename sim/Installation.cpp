#include "sim/Installation.h"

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

}
