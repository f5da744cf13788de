#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessaline::prefs {

// Answers whether a device path exists and whether it is a folder.
using ExistenceTest = std::function<bool(const std::string& path, bool& isDirectory)>;

// The themes the two theme choosers offer, from a listing of the themes root
// (names in the listing's order): an entry is kept when it is a folder,
// holds an entry named after the device family ("iPad" on a tablet,
// "iPhone" otherwise; a plain file counts) and is not ".AppleDouble". The
// kept names stay in order and unchanged. A name that cannot stand as one
// path component is never kept.
std::vector<std::string> themeList(const std::vector<std::string>& entries, bool pad, const ExistenceTest&);
// Where the library reads the themes from: the pane cannot see the library,
// so it names the folder itself, and its tests hold the two to each other.
inline constexpr const char* themesRoot = "/Library/Application Support/Tessaline/Themes";

}
