/*
 * Reduces a folder listing to the themes that suit the device, asking the caller's test about each
 * path and never touching the file system itself.
 */
#include "prefs/ThemeList.h"

namespace tessaline::prefs {

namespace {

bool usableName(const std::string& name)
{
    // A name such as ".." or "a/b" would lead the joined path away from a direct child of the
    // root.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}

std::vector<std::string> themeList(const std::vector<std::string>& entries, bool pad, const ExistenceTest& exists)
{
    std::vector<std::string> themes;
    for (auto& name : entries) {
        if (!usableName(name) || name == ".AppleDouble")
            continue;
        std::string path = std::string(themesRoot) + "/" + name;
        bool isDirectory = false;
        if (!exists(path, isDirectory) || !isDirectory)
            continue;
        // The test needs this argument, but its answer is not read: existence is enough.
        bool familyIsDirectory = false;
        if (!exists(path + (pad ? "/iPad" : "/iPhone"), familyIsDirectory))
            continue;
        themes.push_back(name);
    }
    return themes;
}

}
