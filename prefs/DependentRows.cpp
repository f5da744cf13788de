/*
 * Both functions return positions in rising order, so copying rows by them keeps the file's order.
 */
#include "prefs/DependentRows.h"

namespace tessaline::prefs {

std::vector<size_t> lockRowsShown(size_t rowCount, bool colours, bool artworkBackground)
{
    std::vector<size_t> shown;
    for (size_t i = 0; i < rowCount; ++i) {
        bool keep = true;
        // For nine rows, artwork alone gives 0 to 4 and 6 to 8; colours alone gives 0 to 3.
        if (i == 4)
            keep = artworkBackground;
        else if (i == 5)
            keep = !artworkBackground && !colours;
        else if (i >= 6)
            keep = !colours;
        if (keep)
            shown.push_back(i);
    }
    return shown;
}

std::vector<size_t> musicRowsShown(size_t rowCount, bool artworkBackground)
{
    std::vector<size_t> shown;
    for (size_t i = 0; i < rowCount; ++i) {
        if (i != 3 || artworkBackground)
            shown.push_back(i);
    }
    return shown;
}

}
