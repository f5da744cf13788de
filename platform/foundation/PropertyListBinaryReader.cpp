// The binary form ("bplist00"). A 32-byte trailer gives the widths of offsets
// and references, the number of objects, the top object and where the offset
// table starts; objects lie between the 8-byte header and that table, and
// containers hold references (object numbers) to their members. Each offset,
// reference and length is checked against the file before it is followed, and
// the traversal keeps its own stack, one entry per open container.
#include "platform/foundation/PropertyListReaders.h"

#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyListDate.h"
#include "platform/foundation/PropertyListText.h"
#include "platform/foundation/String.h"

#include <bit>
#include <cstring>

namespace platform::PropertyList {

namespace {

constexpr size_t headerLength = 8;
constexpr size_t trailerLength = 32;

class BinaryReader {
public:
    BinaryReader(std::string_view bytes, ValueBuilder& builder)
        : m_bytes(reinterpret_cast<const uint8_t*>(bytes.data()))
        , m_length(bytes.size())
        , m_builder(builder)
    {
    }

    bool read();
    // Why read() failed, at the offset of the object it was reading.
    Failure failure() const;

private:
    struct Container {
        size_t references;
        uint64_t count;
        uint64_t next;
        bool dictionary;
    };

    uint64_t bigEndian(size_t at, size_t width) const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value = (value << 8) | m_bytes[at + i];
        return value;
    }
    // Whether `count` items of `width` bytes fit between `at` and the table.
    bool fits(size_t at, uint64_t count, size_t width) const { return at <= m_tableStart && count <= (m_tableStart - at) / width; }
    bool objectAt(uint64_t index, size_t& at) const;
    bool referenceAt(size_t at, uint64_t& index) const;
    bool lengthOf(size_t& at, uint64_t& count) const;
    bool text(size_t at, std::string& out);
    bool visit(uint64_t index);
    bool fail(const char* reason)
    {
        if (!m_reason)
            m_reason = reason;
        return false;
    }

    const uint8_t* m_bytes;
    size_t m_length;
    ValueBuilder& m_builder;
    size_t m_offsetWidth = 0;
    size_t m_referenceWidth = 0;
    uint64_t m_objectCount = 0;
    size_t m_offsetTable = 0;
    size_t m_tableStart = 0;
    std::vector<Container> m_open;
    size_t m_at = 0;
    const char* m_reason = nullptr;
};

Failure BinaryReader::failure() const
{
    std::string reason = m_reason ? m_reason : m_builder.refusal();
    return { reason.empty() ? "a malformed object" : reason, InputPosition { 0, 0, m_at } };
}

bool BinaryReader::objectAt(uint64_t index, size_t& at) const
{
    if (index >= m_objectCount)
        return false;
    uint64_t offset = bigEndian(m_offsetTable + static_cast<size_t>(index) * m_offsetWidth, m_offsetWidth);
    if (offset < headerLength || offset >= m_tableStart)
        return false;
    at = static_cast<size_t>(offset);
    return true;
}

bool BinaryReader::referenceAt(size_t at, uint64_t& index) const
{
    index = bigEndian(at, m_referenceWidth);
    return index < m_objectCount;
}

// The count in a marker's low four bits, or (0xF) in the integer that follows
// it. `at` is the marker's position and moves past the count.
bool BinaryReader::lengthOf(size_t& at, uint64_t& count) const
{
    count = m_bytes[at] & 0x0f;
    ++at;
    if (count != 0x0f)
        return true;
    if (at >= m_tableStart || (m_bytes[at] & 0xf0) != 0x10 || (m_bytes[at] & 0x0f) > 3)
        return false;
    size_t width = size_t(1) << (m_bytes[at] & 0x0f);
    if (!fits(at + 1, width, 1))
        return false;
    count = bigEndian(at + 1, width);
    at += 1 + width;
    return true;
}

// An ASCII (0x5) or UTF-16 (0x6) string object at `at`, as UTF-8. Its copy
// is counted by whoever keeps it.
bool BinaryReader::text(size_t at, std::string& out)
{
    uint8_t type = m_bytes[at] >> 4;
    uint64_t count = 0;
    if ((type != 0x5 && type != 0x6) || !lengthOf(at, count))
        return false;
    out.clear();
    if (type == 0x5) {
        if (!fits(at, count, 1))
            return false;
        for (size_t i = 0; i < count; ++i) {
            uint8_t byte = m_bytes[at + i];
            if (byte >= 0x80 || !PropertyListText::isCharacter(byte))
                return false;
        }
        out.assign(reinterpret_cast<const char*>(m_bytes + at), static_cast<size_t>(count));
        return true;
    }
    if (!fits(at, count, 2))
        return false;
    for (size_t i = 0; i < count; ++i) {
        uint32_t unit = static_cast<uint32_t>(bigEndian(at + 2 * i, 2));
        if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < count) {
            uint32_t low = static_cast<uint32_t>(bigEndian(at + 2 * (i + 1), 2));
            if (low >= 0xdc00 && low < 0xe000) {
                unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }
        }
        if (!PropertyListText::isCharacter(unit))
            return false;
        PropertyListText::appendUTF8(out, unit);
    }
    return true;
}

// Reads object `index`: a leaf goes to the builder, a container is opened
// and its members are visited by read()'s loop.
bool BinaryReader::visit(uint64_t index)
{
    size_t at = 0;
    if (!objectAt(index, at))
        return fail("a reference to no object");
    m_at = at;
    uint8_t marker = m_bytes[at];
    uint8_t info = marker & 0x0f;
    switch (marker >> 4) {
    case 0x0:
        if (marker != 0x08 && marker != 0x09)
            return false;
        return m_builder.leaf(Number::make(marker == 0x09));
    case 0x1: {
        if (info > 4 || !fits(at + 1, size_t(1) << info, 1))
            return false;
        size_t width = size_t(1) << info;
        if (width <= 8)
            return m_builder.leaf(Number::make(static_cast<int64_t>(bigEndian(at + 1, width))));
        // Sixteen bytes: a negative number that 64 signed bits hold, or any
        // unsigned 64-bit one (how values above INT64_MAX are written).
        uint64_t high = bigEndian(at + 1, 8), low = bigEndian(at + 9, 8);
        if (high == 0)
            return m_builder.leaf(Number::make(low));
        if (high != ~uint64_t(0) || !(low >> 63))
            return false;
        return m_builder.leaf(Number::make(static_cast<int64_t>(low)));
    }
    case 0x2:
        if (info == 2 && fits(at + 1, 4, 1))
            return m_builder.leaf(Number::make(double(std::bit_cast<float>(static_cast<uint32_t>(bigEndian(at + 1, 4))))));
        if (info == 3 && fits(at + 1, 8, 1))
            return m_builder.leaf(Number::make(std::bit_cast<double>(bigEndian(at + 1, 8))));
        return false;
    case 0x3: {
        if (marker != 0x33 || !fits(at + 1, 8, 1))
            return false;
        double seconds = std::bit_cast<double>(bigEndian(at + 1, 8));
        return PropertyListDate::isInRange(seconds) && m_builder.leaf(Date::make(seconds));
    }
    case 0x4: {
        uint64_t count = 0;
        if (!lengthOf(at, count) || !fits(at, count, 1) || !m_builder.willCopy(static_cast<size_t>(count)))
            return false;
        return m_builder.leaf(Data::make(std::vector<uint8_t>(m_bytes + at, m_bytes + at + count)));
    }
    case 0x5:
    case 0x6: {
        std::string string;
        return text(at, string) && m_builder.willCopy(string.size()) && m_builder.leaf(String::make(std::move(string)));
    }
    case 0xa:
    case 0xd: {
        bool dictionary = marker >> 4 == 0xd;
        uint64_t count = 0;
        if (!lengthOf(at, count) || (dictionary && count > UINT64_MAX / 2) || !fits(at, dictionary ? 2 * count : count, m_referenceWidth))
            return false;
        if (!(dictionary ? m_builder.beginDictionary() : m_builder.beginArray()))
            return false;
        m_open.push_back({ at, count, 0, dictionary });
        return true;
    }
    default:
        // Null, fill, UIDs and sets: none of them is a property-list value.
        return fail("an object of a kind no property list holds");
    }
}

bool BinaryReader::read()
{
    if (m_length < headerLength + trailerLength || std::memcmp(m_bytes, "bplist00", headerLength) != 0)
        return fail("too short for a binary property list");
    size_t trailer = m_length - trailerLength;
    m_offsetWidth = m_bytes[trailer + 6];
    m_referenceWidth = m_bytes[trailer + 7];
    m_objectCount = bigEndian(trailer + 8, 8);
    uint64_t top = bigEndian(trailer + 16, 8);
    uint64_t table = bigEndian(trailer + 24, 8);
    if (m_offsetWidth < 1 || m_offsetWidth > 8 || m_referenceWidth < 1 || m_referenceWidth > 8 || m_objectCount == 0
        || table < headerLength || table >= trailer || m_objectCount > (trailer - table) / m_offsetWidth) {
        m_at = trailer;
        return fail("a malformed trailer");
    }
    m_offsetTable = static_cast<size_t>(table);
    m_tableStart = m_offsetTable;
    m_open.reserve(maximumDepth);

    if (!visit(top))
        return false;
    while (!m_open.empty()) {
        Container& container = m_open.back();
        if (container.next == container.count) {
            bool dictionary = container.dictionary;
            m_open.pop_back();
            if (!m_builder.end(dictionary))
                return false;
            continue;
        }
        uint64_t item = container.next++;
        uint64_t value = 0;
        if (container.dictionary) {
            uint64_t key = 0;
            size_t keyAt = 0;
            std::string keyText;
            if (!referenceAt(container.references + static_cast<size_t>(item) * m_referenceWidth, key) || !objectAt(key, keyAt))
                return fail("a reference to no object");
            m_at = keyAt;
            if (!text(keyAt, keyText))
                return fail("a key that is not a string");
            if (!m_builder.key(std::move(keyText)))
                return false;
            item += container.count;
        }
        if (!referenceAt(container.references + static_cast<size_t>(item) * m_referenceWidth, value))
            return fail("a reference to no object");
        if (!visit(value))
            return false;
    }
    return m_builder.isComplete();
}

}

Outcome<void> readBinary(std::string_view bytes, ValueBuilder& builder)
{
    BinaryReader reader(bytes, builder);
    if (reader.read())
        return {};
    return reader.failure();
}

}
