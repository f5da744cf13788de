#pragma once

#include "platform/foundation/PropertyList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessaline::imaging {

// One track's colours as the cache file holds them: colour strings, each of
// which may be missing.
struct ColourRecord {
    std::optional<std::string> primary;
    std::optional<std::string> secondary;
    std::optional<std::string> background;
    bool operator==(const ColourRecord&) const = default;
};

// A value kept whole so that the file is written back with it exactly as it
// was (another version may have put more in a record than this one knows),
// with the objects the reader counted in it.
struct KeptEntry {
    platform::Id value;
    size_t objects;
};

// A track's entry as the file holds it: a record when it is a dictionary of
// nothing but "Primary", "Secondary" and "Background" strings, else the value
// itself.
using ColourEntry = std::variant<ColourRecord, KeptEntry>;

// Track identifier → entry, the whole content of the cache file.
using ColourRecords = std::map<std::string, ColourEntry, std::less<>>;
// The same in the file's order, a repeated identifier as often as it comes.
using ColourEntries = std::vector<std::pair<std::string, ColourEntry>>;

// The cache file's format: a property-list dictionary of dictionaries with
// the string entries "Primary", "Secondary" and "Background".
namespace ColourCacheFile {

// 10^5 records, years of listening, take about 20 MB; 32 MiB hold 1.6 × 10^5
// (8 objects each, keys included). Records are read into colour strings as
// they come, so the file is never held as values: a read holds the file, its
// records (about 1.3 × the file) and at most `keptObjectsLimit` objects of
// kept values (about 5 MiB), which also bounds any one entry.
inline constexpr platform::PropertyList::Limits limits { 32 << 20, platform::PropertyList::maximumDepth, 1 << 22 };
// Objects in the entries that are kept only to be written back, together.
inline constexpr size_t keptObjectsLimit = 1 << 15;

// Any property list (XML or binary) with a dictionary at its top; nullopt
// when the file is anything else or passes a limit.
std::optional<ColourRecords> parse(const uint8_t* bytes, size_t length);
std::optional<ColourEntries> parseInOrder(const uint8_t* bytes, size_t length);

// The objects an entry's value holds, as the reader counts them against
// `limits.objects` (its key is one more) and, for a kept value, against
// `keptObjectsLimit`.
size_t objectsOf(const ColourEntry&);

// The colours an entry gives: a record's own; those of a kept dictionary
// whose three entries are strings or missing (its other keys are ignored);
// nothing for any other entry, whose track is then analysed again and its
// entry replaced.
std::optional<ColourRecord> coloursOf(const ColourEntry&);

// The XML property list of the entries, in sorted key order, the form any
// property-list reader takes. Entries whose identifier XML cannot carry are
// left out (see PropertyList::isWritableText); nullopt when a kept value
// cannot be written, which no value read from a file is.
std::optional<std::string> toXML(const ColourRecords&);
// The same with the entries in the order `forEach` hands them to its visitor.
using EntryVisitor = std::function<void(std::string_view identifier, const ColourEntry&)>;
std::optional<std::string> toXML(const std::function<void(const EntryVisitor&)>& forEach);

// One entry's text exactly as toXML writes it among any others, so a writer
// that keeps each entry's text joins them instead of writing every record
// again: documentStart(), the entries' texts in order, documentEnd() is the
// document toXML gives for those entries (when there is at least one). Empty
// for an identifier XML cannot carry, which toXML leaves out; nullopt when
// a kept value cannot be written.
std::optional<std::string> entryText(std::string_view identifier, const ColourEntry&);
std::string_view documentStart();
std::string_view documentEnd();

}

}
