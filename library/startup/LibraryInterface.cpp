/*
 * Fills the interface table once, on the first call, with the addresses of the library's own
 * globals and functions.
 */
#include "library/startup/LibraryInterface.h"

extern "C" const tessaline::LibraryInterface* TessalineLibraryInterface()
{
    // The table keeps only a pointer into this string, so the string must live as long as the
    // table.
    static const std::string rows = tessaline::libraryInterfaceRows();
    static const tessaline::LibraryInterface table {
        .version = tessaline::libraryInterfaceVersion,
        .rows = rows.c_str(),
#define TESSALINE_INTERFACE_FILL(name, declaration) .name = &declaration,
        TESSALINE_LIBRARY_INTERFACE(TESSALINE_INTERFACE_FILL)
#undef TESSALINE_INTERFACE_FILL
    };
    return &table;
}
