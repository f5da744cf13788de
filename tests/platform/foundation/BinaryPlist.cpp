/*
 * Serializes objects into the bytes of a binary property list. Each maker encodes a head, the
 * marker with any inline bytes, and add() returns its position in m_objects, which containers then
 * use as a reference. References are not checked, so broken files can be built on purpose.
 * finish() writes heads and references, then the offset table and the trailer, and changes no
 * state, so one set of objects can be written with several widths.
 */
#include "BinaryPlist.h"

#include <bit>

namespace foundation_tests {

namespace {

// Goes from the top byte down: 0x1234 at width 2 is shifted by 8, then by 0, giving 12 34. Bytes
// above the width are dropped.
void appendBigEndian(std::string& out, uint64_t value, size_t width)
{
    for (size_t i = width; i-- > 0;)
        out += static_cast<char>(value >> (8 * i));
}

size_t widthFor(uint64_t largest)
{
    return largest < 0x100 ? 1 : largest < 0x10000 ? 2 : largest < 0x100000000 ? 4 : 8;
}

}

std::string BinaryPlist::marker(uint8_t type, uint64_t count)
{
    // Counts up to 14 fit the low four bits. From 15 on those bits are all set and the count
    // follows as an integer: type 5 with 300 gives 5F 11 01 2C.
    std::string out(1, static_cast<char>(type << 4 | (count < 15 ? count : 15)));
    if (count >= 15) {
        size_t width = widthFor(count);
        out += static_cast<char>(0x10 | std::countr_zero(width));
        appendBigEndian(out, count, width);
    }
    return out;
}

BinaryPlist::Index BinaryPlist::add(Object object)
{
    m_objects.push_back(std::move(object));
    return m_objects.size() - 1;
}

BinaryPlist::Index BinaryPlist::boolean(bool value)
{
    return add({ std::string(1, value ? '\x09' : '\x08'), {} });
}

BinaryPlist::Index BinaryPlist::integer(int64_t value)
{
    std::string head(1, '\x13');
    appendBigEndian(head, static_cast<uint64_t>(value), 8);
    return add({ head, {} });
}

BinaryPlist::Index BinaryPlist::ascii(std::string_view text)
{
    return add({ marker(0x5, text.size()) + std::string(text), {} });
}

BinaryPlist::Index BinaryPlist::utf16(std::u16string_view text)
{
    std::string head = marker(0x6, text.size());
    for (char16_t unit : text)
        appendBigEndian(head, unit, 2);
    return add({ head, {} });
}

BinaryPlist::Index BinaryPlist::data(std::string_view bytes)
{
    return add({ marker(0x4, bytes.size()) + std::string(bytes), {} });
}

BinaryPlist::Index BinaryPlist::date(double seconds)
{
    std::string head(1, '\x33');
    appendBigEndian(head, std::bit_cast<uint64_t>(seconds), 8);
    return add({ head, {} });
}

BinaryPlist::Index BinaryPlist::array(std::vector<Index> members)
{
    std::string head = marker(0xa, members.size());
    return add({ head, std::move(members) });
}

BinaryPlist::Index BinaryPlist::dictionary(std::vector<Index> keys, std::vector<Index> values)
{
    // The marker counts pairs, so it is made before the values join the keys in one list.
    std::string head = marker(0xd, keys.size());
    keys.insert(keys.end(), values.begin(), values.end());
    return add({ head, std::move(keys) });
}

BinaryPlist::Index BinaryPlist::raw(std::string bytes)
{
    return add({ std::move(bytes), {} });
}

void BinaryPlist::setArray(Index index, std::vector<Index> members)
{
    // The position stays the same, so references already made to it now reach the array. The index
    // must come from an earlier call.
    m_objects[index] = { marker(0xa, members.size()), std::move(members) };
}

std::string BinaryPlist::finish(Index top, size_t referenceWidth, size_t offsetWidth, size_t padding) const
{
    if (referenceWidth == 0)
        referenceWidth = widthFor(m_objects.size());
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (auto& object : m_objects) {
        offsets.push_back(out.size());
        out += object.head;
        for (Index reference : object.references)
            appendBigEndian(out, reference, referenceWidth);
    }
    out.append(padding, '\0');
    uint64_t table = out.size();
    if (offsetWidth == 0)
        offsetWidth = widthFor(table);
    // The table begins after the last object, so a width that holds its position holds each of
    // these offsets too.
    for (uint64_t offset : offsets)
        appendBigEndian(out, offset, offsetWidth);
    out.append(6, '\0');
    out += static_cast<char>(offsetWidth);
    out += static_cast<char>(referenceWidth);
    appendBigEndian(out, m_objects.size(), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return out;
}

}
