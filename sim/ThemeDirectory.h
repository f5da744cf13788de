#pragma once

#include "sim/ScreenRun.h"
#include "sim/Verb.h"

#include <filesystem>
#include <string>

// The theme a screen verb shows (cover, lockscreen, music): an installed one
// by name (--theme), or a theme folder of this machine as it stands
// (--theme-dir), previewed without packaging or installing it.
namespace sim::ThemeDirectory {

// The folder checked as theme-check checks it, in a process of its own on
// the device root and device of `global`: its findings are printed, and an
// error stops the run with a failure VerbError. Then copied into the current
// device root (a scratch copy: the root the run was given stays as it was)
// under the folder's name, over an installed theme of that name. Answers that
// name.
std::string install(const std::filesystem::path& folder, const GlobalOptions& global);

// Throws a failure VerbError, listing the themes installed for the device's
// family, when `name` is not one of them.
void requireInstalled(const std::string& name);

// The installed themes of the current device's family, "A, B" ("none").
std::string installedList();

// --theme NAME and --theme-dir DIR of the verbs that run a host's screen.
struct Choice {
    std::optional<std::string> name;
    std::optional<std::string> folder;

    // Answers --theme-dir's option, for the verb's own exclusions.
    CLI::Option* addOptions(CLI::App&);
    // Once the run's device root is current: the folder installed or the
    // name checked, and the preference that selects it there (`key`, such
    // as "SelectedTheme") added to the run's settings.
    void apply(const char* key, ScreenRun::Settings&, const GlobalOptions&) const;
};

}
