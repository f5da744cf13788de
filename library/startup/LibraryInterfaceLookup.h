#pragma once

// The other side of LibraryInterface.h, for the programs that load the built
// library (the simulator, tests): the one place that looks the table up.
#include "library/startup/LibraryInterface.h"

#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

namespace tessaline {

struct LibraryInterfaceLookup {
    // Nil when the table cannot be used; `error` then says why, as a phrase
    // about the library ("its interface is version 1, ...").
    const LibraryInterface* interface = nullptr;
    // False when there is no entry point at all: for RTLD_DEFAULT, no
    // library of this kind is loaded.
    bool exported = false;
    std::string error;
};

namespace interface_detail {

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The first row where two tables part, in words.
inline std::string firstDifference(const std::string& theirs, const std::string& ours)
{
    auto their = lines(theirs);
    auto our = lines(ours);
    for (size_t i = 0; i < std::max(their.size(), our.size()); ++i) {
        if (i >= their.size())
            return "it lacks the row \"" + our[i] + "\"";
        if (i >= our.size())
            return "it has a row this program does not know, \"" + their[i] + "\"";
        if (their[i] != our[i])
            return "it has \"" + their[i] + "\" where this program has \"" + our[i] + "\"";
    }
    return "they differ";
}

}

// The table a library offers, if it was built with this program's version
// and rows; refused otherwise, before any row is touched.
inline LibraryInterfaceLookup acceptLibraryInterface(const LibraryInterface* offered)
{
    if (!offered)
        return { nullptr, true, std::string("its ") + libraryInterfaceEntryPoint + " answers no table" };
    if (offered->version != libraryInterfaceVersion)
        return { nullptr, true, "its interface is version " + std::to_string(offered->version) + ", this program's is version " + std::to_string(libraryInterfaceVersion) };
    std::string ours = libraryInterfaceRows();
    std::string theirs = offered->rows ? offered->rows : "";
    if (theirs != ours)
        return { nullptr, true, "its interface table is another build's: " + interface_detail::firstDifference(theirs, ours) };
    return { offered, true, {} };
}

// The table of the library dlopen answered as `handle`; RTLD_DEFAULT looks in
// every library the process has loaded with RTLD_GLOBAL (as the tweak loader
// loads them).
inline LibraryInterfaceLookup lookUpLibraryInterface(void* handle)
{
    auto entry = reinterpret_cast<decltype(&TessalineLibraryInterface)>(dlsym(handle, libraryInterfaceEntryPoint));
    if (!entry)
        return { nullptr, false, std::string("it exports no ") + libraryInterfaceEntryPoint };
    return acceptLibraryInterface(entry());
}

}
