/*
 * Converts the colour cache between property-list text and entries keyed by track identifier. An
 * entry is read as a ColourRecord when it is a dictionary of nothing but the known colours, and
 * otherwise as a KeptEntry holding the value as it came, so that toXML can write it back.
 * parseInOrder keeps the order of reading, and parse turns its result into a keyed collection. The
 * document can also be had in pieces, a start, the text of single entries and an end, all cut from
 * what toXML writes.
 */
#include "library/imaging/ColourCacheFile.h"

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/PropertyListWriter.h"
#include "platform/foundation/String.h"

using namespace platform;

namespace tessaline::imaging::ColourCacheFile {

namespace {

constexpr std::string_view primaryKey = "Primary";
constexpr std::string_view secondaryKey = "Secondary";
constexpr std::string_view backgroundKey = "Background";

// The record a value is, when it is nothing more.
std::optional<ColourRecord> asRecord(const Id& value, bool otherKeysAllowed)
{
    auto* dictionary = dynamic_cast<Dictionary*>(value.get());
    if (!dictionary)
        return std::nullopt;
    ColourRecord record;
    for (auto& [key, entry] : dictionary->entries()) {
        std::optional<std::string>* field = key == primaryKey ? &record.primary
            : key == secondaryKey                             ? &record.secondary
            : key == backgroundKey                            ? &record.background
                                                              : nullptr;
        if (!field) {
            // The strict reading refuses an unknown key, so that the caller keeps the whole value
            // instead of losing that key at the next write.
            if (!otherKeysAllowed)
                return std::nullopt;
            continue;
        }
        *field = stringValue(entry);
        // A colour entry that gives no string refuses the record in both readings.
        if (!*field)
            return std::nullopt;
    }
    // An empty dictionary gets here too, as a record without colours.
    return record;
}

void writeEntry(PropertyListWriter& writer, std::string_view key, const std::optional<std::string>& value)
{
    // An absent colour writes neither key nor value, so it reads back as absent, not as an empty
    // string.
    if (!value)
        return;
    writer.key(key);
    writer.string(*value);
}

}

std::optional<ColourEntries> parseInOrder(const uint8_t* bytes, size_t length)
{
    ColourEntries entries;
    // Counts the objects of kept entries only; those that became records are not added.
    size_t keptObjects = 0;
    auto whole = PropertyList::readEntries(bytes, length, limits, keptObjectsLimit, [&](std::string identifier, Id value, size_t objects) {
        if (auto record = asRecord(value, false)) {
            entries.emplace_back(std::move(identifier), std::move(*record));
            return true;
        }
        keptObjects += objects;
        entries.emplace_back(std::move(identifier), KeptEntry { std::move(value), objects });
        // A total that just reaches the limit is still accepted.
        return keptObjects <= keptObjectsLimit;
    });
    if (!whole)
        return std::nullopt;
    return entries;
}

std::optional<ColourRecords> parse(const uint8_t* bytes, size_t length)
{
    auto entries = parseInOrder(bytes, length);
    if (!entries)
        return std::nullopt;
    ColourRecords records;
    // Should an identifier come twice, the later entry wins.
    for (auto& [identifier, entry] : *entries)
        records.insert_or_assign(std::move(identifier), std::move(entry));
    return records;
}

size_t objectsOf(const ColourEntry& entry)
{
    if (auto* kept = std::get_if<KeptEntry>(&entry))
        return kept->objects;
    // A record with all three colours counts 1 + 2 × 3 = 7 objects, one with only a primary colour
    // 3.
    auto& record = std::get<ColourRecord>(entry);
    // The dictionary, and a key and a string for each colour.
    return 1 + 2 * (size_t(record.primary.has_value()) + size_t(record.secondary.has_value()) + size_t(record.background.has_value()));
}

std::optional<ColourRecord> coloursOf(const ColourEntry& entry)
{
    if (auto* record = std::get_if<ColourRecord>(&entry))
        return *record;
    // Lenient here: a kept dictionary with further keys still yields its colours, while the entry
    // itself stays whole for writing.
    return asRecord(std::get<KeptEntry>(entry).value, true);
}

// The caller's function feeds the entries to the visitor one by one, so a whole collection and a
// single entry are written by the same code.
std::optional<std::string> toXML(const std::function<void(const EntryVisitor&)>& forEach)
{
    PropertyListWriter writer;
    writer.beginDictionary();
    forEach([&](std::string_view identifier, const ColourEntry& entry) {
        // Skips key and value together; the other entries are still written.
        if (!PropertyList::isWritableText(identifier))
            return;
        writer.key(identifier);
        if (auto* kept = std::get_if<KeptEntry>(&entry)) {
            writer.value(kept->value);
            return;
        }
        auto& record = std::get<ColourRecord>(entry);
        writer.beginDictionary();
        // In sorted key order, as other writers of property lists put them.
        writeEntry(writer, backgroundKey, record.background);
        writeEntry(writer, primaryKey, record.primary);
        writeEntry(writer, secondaryKey, record.secondary);
        writer.end();
    });
    writer.end();
    return writer.finish();
}

namespace {

// The text around the entries, as the writer lays out a document of one.
struct DocumentFrame {
    std::string start;
    std::string end;
};

const DocumentFrame& documentFrame()
{
    static const DocumentFrame frame = [] {
        // Written with one entry so that the outer dictionary is not empty. The first opening dict
        // tag and the last closing one are then the document's own, and whatever the entry wrote
        // lies between them.
        std::string one = *toXML(ColourRecords { { "0", ColourRecord {} } });
        size_t start = one.find("<dict>\n") + std::string_view("<dict>\n").size();
        size_t end = one.rfind("</dict>\n");
        return DocumentFrame { one.substr(0, start), one.substr(end) };
    }();
    return frame;
}

}

std::string_view documentStart()
{
    // The view points into the static frame, so it outlives the call.
    return documentFrame().start;
}

std::string_view documentEnd()
{
    return documentFrame().end;
}

std::optional<std::string> entryText(std::string_view identifier, const ColourEntry& entry)
{
    // Empty text rather than a failure, matching toXML, which leaves such an entry out.
    if (!PropertyList::isWritableText(identifier))
        return std::string();
    auto document = toXML([&](const EntryVisitor& visit) { visit(identifier, entry); });
    if (!document)
        return std::nullopt;
    const auto& frame = documentFrame();
    // Cuts the frame off both ends: with a start of 200 characters and an end of 17, a document of
    // 300 leaves the 83 from offset 200.
    return document->substr(frame.start.size(), document->size() - frame.start.size() - frame.end.size());
}

std::optional<std::string> toXML(const ColourRecords& records)
{
    return toXML([&](const EntryVisitor& visit) {
        for (const auto& [identifier, entry] : records)
            visit(identifier, entry);
    });
}

}
