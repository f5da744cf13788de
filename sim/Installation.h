#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

// Where the build put what a device root is made of, found beside the
// executable (build/bin/tessaline-sim):
//   build/device-system  the simulated device's own files (host plug-ins, folders)
//   build/package        the deliverables, laid out as the package installs them
//   build/demo-content   demo themes and artwork
//   build/demo-root      the built-in demo device root
//   build/addons/NAME    each outside tweak's stand-in, laid out as its package installs it
namespace Installation {
std::filesystem::path buildDirectory();
std::filesystem::path deviceSystemDirectory();
std::filesystem::path packageDirectory();
std::filesystem::path demoContentDirectory();
std::filesystem::path demoRoot();
std::filesystem::path addonDirectory(const std::string& name);
// The add-ons there are: "convergence" (the lock-screen replacement).
const std::vector<std::string>& addonNames();
// Copies an add-on into the current device root; throws a VerbError when it
// cannot.
void installAddon(const std::string& name);
}

}
