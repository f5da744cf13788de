#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::themes {

// Answers whether a device path exists and, when it does, whether it is a
// folder, as the platform's file manager answers it.
using ExistenceTest = std::function<bool(const std::string& devicePath, bool& isDirectory)>;

// The themes offered for a device family, as a pure function of a listing of
// the themes root (entry names, in the listing's order), an existence test and
// the family word ("iPhone" or "iPad"). An entry is kept when it is a folder
// that holds an entry named after the family (a plain file counts) and is not
// named ".AppleDouble"; the kept names stay in listing order, unchanged. A name
// that could leave the themes root is never kept.
std::vector<std::string> themeList(const std::vector<std::string>& entries, std::string_view deviceFamily, const ExistenceTest&);

// The theme list of the installed themes root, listed and tested through the
// platform's file manager (whose listing is sorted by name).
std::vector<std::string> installedThemes(std::string_view deviceFamily);

}
