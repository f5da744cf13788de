#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

// Where the build put what a device root is made of, found beside the
// executable (build/bin/tessaline-sim):
//   build/device-system  the simulated device's own files (host plug-ins, folders)
//   build/packages/…deb  the device package (scripts/package): the
//                        deliverables, the demo themes and the cache folder
//   build/demo-content   demo artwork and preferences (and the themes the
//                        package takes from it)
//   build/demo-root      the built-in demo device root, made from the package
//   build/addons/NAME    each outside tweak's stand-in, laid out as its package installs it
namespace Installation {
std::filesystem::path buildDirectory();
std::filesystem::path deviceSystemDirectory();
std::filesystem::path packageFile();
std::filesystem::path demoContentDirectory();
std::filesystem::path demoRoot();
std::filesystem::path addonDirectory(const std::string& name);
// The add-ons there are: "convergence" (the lock-screen replacement).
const std::vector<std::string>& addonNames();
// Copies an add-on into the current device root; throws a VerbError when it
// cannot.
void installAddon(const std::string& name);
// Copies a folder's tree into the current device root, but for the entry
// `skipped` (relative to `from`), through the file layer: folders made, files
// written whole with their permissions, never through a link that leads out
// of the root (a root a run copies may hold one where a file goes). Throws a
// VerbError, with the reason, when it cannot write one, and for a link or
// special file in the tree, which is not installed.
void copyIntoRoot(const std::filesystem::path& from, const std::filesystem::path& skipped = {});
}

}
