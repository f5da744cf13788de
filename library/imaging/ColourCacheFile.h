#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::imaging {

// One track's colours as the cache file holds them: colour strings, each of
// which may be missing.
struct ColourRecord {
    std::optional<std::string> primary;
    std::optional<std::string> secondary;
    std::optional<std::string> background;
    bool operator==(const ColourRecord&) const = default;
};

// Track identifier → record, the whole content of the cache file.
using ColourRecords = std::map<std::string, ColourRecord, std::less<>>;

// The cache file's format: a property-list dictionary of dictionaries with
// the string entries "Primary", "Secondary" and "Background".
namespace ColourCacheFile {

// Any property list (XML or binary). A file that is not a whole property
// list with a dictionary at its top reads as empty; a record that is not a
// dictionary, or has an entry that is not a string, is left out (the track
// is then analysed again and its record replaced).
ColourRecords parse(const uint8_t* bytes, size_t length);

// The XML property list of the records, keys in sorted order, the form any
// property-list reader takes. Records whose identifier XML cannot carry are
// left out (see isRepresentable).
std::string toXML(const ColourRecords&);

// Whether a text survives an XML round trip unchanged: valid UTF-8 without
// the control characters XML 1.0 forbids, and without carriage returns,
// which XML readers turn into line feeds.
bool isRepresentable(std::string_view);

}

}
