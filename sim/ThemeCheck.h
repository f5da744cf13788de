#pragma once

#include "library/startup/LibraryInterface.h"
#include "sim/Command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What is wrong with a theme folder of this machine (it need not be in a
// device root), before anyone installs it: one line per finding on standard
// output, "error: " or "warning: " first, then where and what. The metrics
// are read, and the cover composed, by the installed library's own
// functions, so the check sees what the lock screen would. `device` limits it
// to the screens of one simulated device. True when there is no error.
bool checkTheme(const std::filesystem::path& theme, const tessaline::LibraryInterface&, const std::optional<std::string>& device);

// What a theme-check run in a child process found, a line each ("error:
// ...", "warning: ...", fit warnings among them); a check that did not run
// (exit 1 is one that found an error) is an error of its own, with its reason.
std::vector<std::string> checkRunFindings(const CommandResult&);

// The family folders a theme holds ("iPhone", "iPad") and, in each, the files
// the library reads.
std::vector<std::string> themeFamilyFolders();
// The text beside the family folders that theme-new writes for the author:
// neither read by the library nor packaged.
inline constexpr const char* themeNotesFileName = "README.txt";
inline constexpr const char* themeFileNames[] = { "Metrics.plist", "Mask.png", "Background.png", "Overlay.png", "Default.png" };

}
