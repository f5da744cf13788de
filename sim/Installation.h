#pragma once

#include <filesystem>

namespace sim {

// Where the build put what a device root is made of, found beside the
// executable (build/bin/tessaline-sim):
//   build/device-system  the simulated device's own files (host plug-ins, folders)
//   build/packages/…deb  the device package (scripts/package): the
//                        deliverables, the demo themes and the cache folder
//   build/demo-content   demo artwork and preferences (and the themes the
//                        package takes from it)
//   build/demo-root      the built-in demo device root, made from the package
namespace Installation {
std::filesystem::path buildDirectory();
std::filesystem::path deviceSystemDirectory();
std::filesystem::path packageFile();
std::filesystem::path demoContentDirectory();
std::filesystem::path demoRoot();
}

}
