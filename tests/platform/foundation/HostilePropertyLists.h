#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace foundation_tests {

// Property lists made to break a reader, each with its mended twin: the same
// construction without the fault, which reads, so that a test sees each fail
// for its own fault. Made when first asked for (some are tens of megabytes).
struct HostilePropertyList {
    const char* name;
    std::string bytes;
    std::string twin;
};
const std::vector<HostilePropertyList>& hostilePropertyLists();

// Pieces of them, for the limits' own cases.
std::string xmlDocument(std::string_view body);
std::string repeated(std::string_view piece, size_t times);
// `levels` arrays, each holding the next.
std::string nestedXML(size_t levels);
std::string nestedBinary(size_t levels);
// `levels` arrays, each referencing the one below `width` times: a few
// hundred bytes that stand for width^levels values.
std::string referenceBomb(size_t width, size_t levels);
// A dictionary of `count` keys, each with true.
std::string manyKeys(size_t count);

}
