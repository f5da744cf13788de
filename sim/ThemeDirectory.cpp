/*
 * Puts the theme a screen verb asked for into the device root and turns the choice into one
 * preference entry. Choice::apply either installs a folder of this machine or checks that a named
 * theme is there, and both ways end in the theme's name. Installing runs theme-check in a child
 * process and copies only after it exits with 0. The run's device and device root must be current
 * by then, because the themes folder and the family folder are looked up against them.
 */
#include "sim/ThemeDirectory.h"

#include "library/themes/ThemePaths.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/String.h"
#include "sim/Command.h"

#include <iostream>

namespace fs = std::filesystem;
using tessaline::themes::themesRoot;

namespace sim::ThemeDirectory {

namespace {

std::string familyFolder()
{
    return platform::DeviceDescription::current().idiom == platform::DeviceDescription::Idiom::Pad ? "iPad" : "iPhone";
}

// A theme folder named as its path names it: "drafts/My Theme/" is "My Theme".
fs::path normalFolder(const fs::path& folder)
{
    std::error_code failure;
    fs::path normal = fs::absolute(folder, failure).lexically_normal();
    // A trailing slash survives lexically_normal and leaves an empty filename, so the parent is
    // the folder itself; "." given in /a/b becomes "/a/b/" and then "/a/b".
    return normal.filename().empty() ? normal.parent_path() : normal;
}

}

std::string install(const fs::path& folder, const GlobalOptions& global)
{
    fs::path theme = normalFolder(folder);
    std::error_code failure;
    if (!fs::is_directory(theme, failure))
        throw VerbError::usage("--theme-dir: '" + folder.string() + "' is not a folder");
    std::string name = theme.filename().string();
    // The name becomes the last component of a path that is removed recursively below, so it is
    // checked before any path is built from it.
    if (!platform::DevicePath::isSafeComponent(name))
        throw VerbError::usage("--theme-dir: '" + name + "' cannot be a theme's name");

    // In a process of its own: the check opens the library outside the
    // hosts, which this run is about to start.
    std::vector<std::string> check { fs::read_symlink("/proc/self/exe", failure).string(), "--root", global.root };
    if (global.device)
        check.insert(check.end(), { "--device", *global.device });
    check.insert(check.end(), { "theme-check", theme.string() });
    auto checked = runCommand(check, 1 << 20);
    // Printed before the exit code is looked at, so the warnings of a check that passed are shown
    // too.
    std::cout << checked.output;
    if (checked.exitCode != 0)
        throw VerbError::failure("the theme folder '" + theme.string() + "' has errors (the check's error lines say which): fix them to preview it");

    auto into = platform::DevicePath::resolve(std::string(themesRoot) + "/" + name);
    if (!into)
        throw VerbError::failure(std::string("no themes folder ") + themesRoot + " in the device root to preview the theme in");
    // An earlier copy goes first: fs::copy without an overwrite option reports an error for a file
    // that already exists, and files only the old theme had would stay.
    fs::remove_all(*into, failure);
    fs::create_directories(into->parent_path(), failure);
    if (!failure)
        fs::copy(theme, *into, fs::copy_options::recursive | fs::copy_options::copy_symlinks, failure);
    if (failure)
        throw VerbError::failure("cannot copy the theme folder '" + theme.string() + "' into the run's device root: " + failure.message());
    return name;
}

std::string installedList()
{
    std::string list;
    for (auto& name : platform::FileManager::contentsOfDirectory(themesRoot)) {
        // A theme without the current family's folder is left out, so an iPad-only theme is not
        // listed on a phone.
        if (platform::FileManager::isDirectory(std::string(themesRoot) + "/" + name + "/" + familyFolder()))
            list += (list.empty() ? "" : ", ") + name;
    }
    return list.empty() ? "none" : list;
}

void requireInstalled(const std::string& name)
{
    if (!platform::DevicePath::isSafeComponent(name) || !platform::FileManager::isDirectory(std::string(themesRoot) + "/" + name))
        throw VerbError::failure("no theme \"" + name + "\" in " + themesRoot + " (installed: " + installedList() + "); preview a theme folder with --theme-dir DIR, or install it (see theme-package)");
}

CLI::Option* Choice::addOptions(CLI::App& command)
{
    auto* byName = command.add_option("--theme", name, "the installed theme to show (default: the preferences' choice)");
    // The parser refuses both options together, so apply meets at most one of them.
    return command.add_option("--theme-dir", folder, "a theme folder to preview as it stands, checked first, without packaging or installing it")->excludes(byName);
}

void Choice::apply(const char* key, ScreenRun::Settings& settings, const GlobalOptions& global) const
{
    // With neither option the settings stay untouched and the preferences decide.
    if (!name && !folder)
        return;
    std::string chosen = folder ? install(*folder, global) : *name;
    if (!folder)
        requireInstalled(chosen);
    settings.emplace_back(key, platform::String::make(chosen));
}

}
