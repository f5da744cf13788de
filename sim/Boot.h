#pragma once

#include <string>
#include <vector>

namespace sim {

// Makes this process the host with that main bundle identifier and runs the
// tweak loader, as the device does when a program starts. Answers the file
// names of the tweaks it opened.
std::vector<std::string> bootProcess(const std::string& bundleIdentifier);

}
