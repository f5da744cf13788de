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
std::filesystem::path packageDirectory() { return buildDirectory() / "package"; }
std::filesystem::path demoContentDirectory() { return buildDirectory() / "demo-content"; }
std::filesystem::path demoRoot() { return buildDirectory() / "demo-root"; }

}
