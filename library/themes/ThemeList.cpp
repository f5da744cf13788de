/*
 * Picks the themes that serve a device family out of a folder listing. The filter asks about files
 * only through the test it is given, so it can run on a made-up listing; installedThemes supplies
 * the real one.
 */
#include "library/themes/ThemeList.h"

#include "library/themes/ThemePaths.h"
#include "platform/foundation/FileManager.h"

namespace tessaline::themes {

std::vector<std::string> themeList(const std::vector<std::string>& entries, std::string_view deviceFamily, const ExistenceTest& exists)
{
    std::vector<std::string> themes;
    // The family becomes part of a path below, so it must pass the same check as a theme's name.
    if (!isThemeName(deviceFamily))
        return themes;
    for (auto& name : entries) {
        if (!isThemeName(name) || name == ".AppleDouble")
            continue;
        std::string theme = std::string(themesRoot) + "/" + name;
        bool isDirectory = false;
        if (!exists(theme, isDirectory) || !isDirectory)
            continue;
        bool familyIsDirectory = false;
        // Only the answer counts here; familyIsDirectory is filled because the test requires it.
        if (exists(theme + "/" + std::string(deviceFamily), familyIsDirectory))
            themes.push_back(name);
    }
    return themes;
}

std::vector<std::string> installedThemes(std::string_view deviceFamily)
{
    auto exists = [](const std::string& path, bool& isDirectory) {
        if (!platform::FileManager::fileExists(path))
            return false;
        isDirectory = platform::FileManager::isDirectory(path);
        return true;
    };
    return themeList(platform::FileManager::contentsOfDirectory(themesRoot), deviceFamily, exists);
}

}
