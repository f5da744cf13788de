#pragma once

#include <filesystem>

namespace sim {

// Where the build put what a device root is made of, found beside the
// executable (build/bin/tessaline-sim):
//   build/device-system  the simulated device's own files (host plug-ins, folders)
//   build/package        the deliverables, laid out as the package installs them
//   build/demo-content   demo themes and artwork
//   build/demo-root      the built-in demo device root
namespace Installation {
std::filesystem::path buildDirectory();
std::filesystem::path deviceSystemDirectory();
std::filesystem::path packageDirectory();
std::filesystem::path demoContentDirectory();
std::filesystem::path demoRoot();
}

}
