#include "library/imaging/ColourCacheFile.h"

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"

#include <array>
#include <cstring>

using namespace platform;

namespace tessaline::imaging::ColourCacheFile {

namespace {

constexpr std::string_view primaryKey = "Primary";
constexpr std::string_view secondaryKey = "Secondary";
constexpr std::string_view backgroundKey = "Background";

constexpr std::string_view header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                    "<plist version=\"1.0\">\n"
                                    "<dict>\n";
constexpr std::string_view footer = "</dict>\n</plist>\n";
constexpr std::string_view keyOpen = "\t<key>";
constexpr std::string_view keyClose = "</key>\n\t<dict>\n";
constexpr std::string_view recordClose = "\t</dict>\n";
constexpr std::string_view entryKeyOpen = "\t\t<key>";
constexpr std::string_view entryKeyClose = "</key>\n\t\t<string>";
constexpr std::string_view entryClose = "</string>\n";

// False when the entry is there but is not a string.
bool readEntry(const Dictionary& record, std::string_view key, std::optional<std::string>& into)
{
    Id value = record.objectForKey(key);
    if (!value)
        return true;
    into = stringValue(value);
    return into.has_value();
}

// What each byte adds to a text's length once escaped for XML, or one of
// the two marks: a byte XML forbids, or the start of a non-ASCII character
// (which only the full check can judge). Everything that needs escaping or
// is forbidden is ASCII.
constexpr uint8_t forbidden = 0x40;
constexpr uint8_t nonASCII = 0x80;
constexpr std::array<uint8_t, 256> escapeTable = [] {
    std::array<uint8_t, 256> table {};
    for (int byte = 0; byte < 0x20; ++byte)
        table[byte] = byte == '\t' || byte == '\n' ? 0 : forbidden;
    table['&'] = 4;
    table['<'] = 3;
    table['>'] = 3;
    for (int byte = 0x80; byte < 0x100; ++byte)
        table[byte] = nonASCII;
    return table;
}();

// The length of the text escaped for XML, or nothing when XML cannot carry it.
std::optional<size_t> escapedLength(std::string_view text)
{
    size_t extra = 0;
    uint8_t marks = 0;
    for (char c : text) {
        uint8_t entry = escapeTable[static_cast<unsigned char>(c)];
        marks |= entry;
        extra += entry & 0x3f;
    }
    if ((marks & forbidden) || ((marks & nonASCII) && !isRepresentable(text)))
        return std::nullopt;
    return text.size() + extra;
}

std::optional<size_t> entryLength(std::string_view key, const std::optional<std::string>& value)
{
    if (!value)
        return 0;
    auto escaped = escapedLength(*value);
    if (!escaped)
        return std::nullopt;
    return entryKeyOpen.size() + key.size() + entryKeyClose.size() + *escaped + entryClose.size();
}

// The record's length in the file, or nothing when it cannot be written.
std::optional<size_t> recordLength(std::string_view identifier, const ColourRecord& record)
{
    auto key = escapedLength(identifier);
    auto background = entryLength(backgroundKey, record.background);
    auto primary = entryLength(primaryKey, record.primary);
    auto secondary = entryLength(secondaryKey, record.secondary);
    if (!key || !background || !primary || !secondary)
        return std::nullopt;
    return keyOpen.size() + *key + keyClose.size() + *background + *primary + *secondary + recordClose.size();
}

// Writes into a buffer sized beforehand: the file is a few megabytes at
// most, and one copy per piece is what keeps a rewrite cheap.
class Writer {
public:
    explicit Writer(char* out)
        : m_cursor(out)
    {
    }
    void put(std::string_view text)
    {
        std::memcpy(m_cursor, text.data(), text.size());
        m_cursor += text.size();
    }
    // `lengthEscaped` comes from escapedLength(): when it is the text's own
    // length there is nothing to escape.
    void putEscaped(std::string_view text, size_t lengthEscaped)
    {
        if (lengthEscaped == text.size())
            return put(text);
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            std::string_view entity;
            switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            default: continue;
            }
            put(text.substr(start, i - start));
            put(entity);
            start = i + 1;
        }
        put(text.substr(start));
    }
    void putEntry(std::string_view key, const std::optional<std::string>& value)
    {
        if (!value)
            return;
        put(entryKeyOpen);
        put(key);
        put(entryKeyClose);
        putEscaped(*value, *escapedLength(*value));
        put(entryClose);
    }

private:
    char* m_cursor;
};

}

ColourRecords parse(const uint8_t* bytes, size_t length)
{
    ColourRecords records;
    auto top = cast<Dictionary>(PropertyList::parse(bytes, length));
    if (!top)
        return records;
    for (const auto& [identifier, value] : top->entries()) {
        auto entries = cast<Dictionary>(value);
        if (!entries)
            continue;
        ColourRecord record;
        if (readEntry(*entries, primaryKey, record.primary) && readEntry(*entries, secondaryKey, record.secondary)
            && readEntry(*entries, backgroundKey, record.background))
            records.emplace_hint(records.end(), identifier, std::move(record));
    }
    return records;
}

std::string toXML(const ColourRecords& records)
{
    size_t total = header.size() + footer.size();
    for (const auto& [identifier, record] : records)
        total += recordLength(identifier, record).value_or(0);
    std::string out(total, '\0');
    Writer writer(out.data());
    writer.put(header);
    for (const auto& [identifier, record] : records) {
        if (!recordLength(identifier, record))
            continue;
        writer.put(keyOpen);
        writer.putEscaped(identifier, *escapedLength(identifier));
        writer.put(keyClose);
        // In sorted key order, as other writers of property lists put them.
        writer.putEntry(backgroundKey, record.background);
        writer.putEntry(primaryKey, record.primary);
        writer.putEntry(secondaryKey, record.secondary);
        writer.put(recordClose);
    }
    writer.put(footer);
    return out;
}

bool isRepresentable(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 && byte != '\t' && byte != '\n')
                return false;
            ++i;
            continue;
        }
        size_t length = byte >= 0xf0 && byte <= 0xf4 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 && byte < 0xe0 ? 2 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        uint32_t codePoint = byte & (0xff >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            auto continuation = static_cast<unsigned char>(text[i + k]);
            if ((continuation & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (continuation & 0x3f);
        }
        bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
        bool nonCharacter = codePoint == 0xfffe || codePoint == 0xffff;
        if (overlong || surrogate || nonCharacter || codePoint > 0x10ffff)
            return false;
        i += length;
    }
    return true;
}

}
