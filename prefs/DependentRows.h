#pragma once

#include <cstddef>
#include <vector>

namespace tessaline::prefs {

// Which rows of an option page's description file the page shows, by
// position, for the two switches "colours from the artwork" (C) and
// "artwork as background" (A).
// Lock page: 0 to 3 always, 4 while A, 5 while neither, 6 and on while not C.
std::vector<size_t> lockRowsShown(size_t rowCount, bool colours, bool artworkBackground);
// Music page: every row but 3, and 3 too while A.
std::vector<size_t> musicRowsShown(size_t rowCount, bool artworkBackground);

}
