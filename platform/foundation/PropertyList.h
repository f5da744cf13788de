#pragma once

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Outcome.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Property lists, XML or binary, as runtime values: dictionaries, arrays,
// strings, numbers (boolean, integer, real), data and dates. Anything that is
// not a whole, well-formed property list within the reader's limits reads as
// nil; no file, however made, crashes, hangs or exhausts the reader.
//
// What the readers accept, beyond the two formats themselves:
// - Text (strings and keys) is what PropertyListText::isValid accepts: a
//   file with a NUL or another character XML cannot carry in any string or
//   key is refused, in either form.
// - Integers are decimal, with an optional sign, and fit 64 signed bits or,
//   above them, 64 unsigned bits ("010" is ten); in the binary form a
//   16-byte integer holds one of those. Reals are decimal or "nan", "inf",
//   "infinity" with an optional sign; dates lie in years 1 to 9999.
// - A key repeated in one dictionary keeps its last value.
// - A binary object that several references share is read once for each
//   (the values are separate copies), and each copy counts against the
//   limits.
// Time is linear in the file's length and in the objects reached (a
// dictionary key costs a lookup in a sorted map).
namespace PropertyList {

struct Limits {
    // Longer files are refused unread.
    size_t fileBytes;
    // Containers open at once; the top-level container is at depth 1.
    size_t depth;
    // Keys and values, containers included. In the binary form every
    // reference counts, so a file whose objects reference each other many
    // times over stops at this count instead of expanding.
    size_t objects;
};

// The deepest nesting either reader accepts and the writer writes.
inline constexpr size_t maximumDepth = 32;

// Text and data copied out of one file (keys included): at most twice the
// file's length plus this much. Only shared binary strings copy more than
// the file holds.
inline constexpr size_t copiedBytesAllowance = 64 << 10;

// Preferences, theme metrics, row descriptions, filter plists and the device
// description: files of well under a kilobyte, written by the settings pane
// or by hand. A read at these limits holds at most the file, twice its length
// of text, and about 120 bytes for each of the 32,768 objects: at most
// 3 × the file + 4 MiB (bench/PropertyList.cpp measures it).
inline constexpr Limits documentLimits { 4 << 20, maximumDepth, 1 << 15 };

// The value, or why the bytes hold none ("empty", "an element that is never
// closed") with where the reader stopped: the line and column of an XML file,
// the byte offset of the object in a binary one. Readers at run time take
// valueOr(nullptr).
Outcome<Id> parse(const uint8_t* bytes, size_t length, const Limits& = documentLimits);
// Regular files only, at most `limits.fileBytes` long.
Id readFile(std::string_view devicePath, const Limits& = documentLimits);
// Nil unless the file's top level is a dictionary.
Ref<Dictionary> readDictionary(std::string_view devicePath, const Limits& = documentLimits);

// For a file too large to hold whole as values (the colour cache): the entries
// of its top-level dictionary, each handed over as soon as it is whole, in
// the file's order (a repeated key comes again), with the number of objects
// its value holds, at most `objectsPerEntry` (which bounds what is held at
// once; `limits.objects` bounds the whole read). The value is then the
// taker's; the taker answers false to stop the read. Success when the whole
// file was read; after a failure, whatever was taken must be discarded.
using EntryTaker = std::function<bool(std::string key, Id value, size_t objects)>;
Outcome<void> readEntries(const uint8_t* bytes, size_t length, const Limits&, size_t objectsPerEntry, const EntryTaker&);

// Whether a string or key can be written (see PropertyListText::isValid).
bool isWritableText(std::string_view);

// The XML form (see PropertyListWriter); nullopt for a value it cannot write.
std::optional<std::string> toXML(const Id& value);
// XML, through FileManager::writeAtomically; a failure says why.
Outcome<void> writeFile(std::string_view devicePath, const Id& value);

}

}
