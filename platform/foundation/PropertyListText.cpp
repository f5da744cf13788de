/*
 * Checks and produces UTF-8 for the characters that XML 1.0 allows. isValid walks a text, passing
 * single bytes quickly and leaving longer sequences to validSequenceLength, which decodes them and
 * asks isCharacter about the result. appendUTF8 goes the other way, from a code point to bytes,
 * and checks nothing itself.
 */
#include "platform/foundation/PropertyListText.h"

namespace platform::PropertyListText {

bool isCharacter(uint32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    if (c < 0xd800)
        return true;
    if (c < 0xe000)
        return false;
    return c < 0xfffe || (c >= 0x10000 && c <= 0x10ffff);
}

size_t validSequenceLength(std::string_view text)
{
    // Reads the first byte unconditionally, so the text must not be empty.
    auto lead = static_cast<unsigned char>(text[0]);
    // 0xf5 and above could only start code points past U+10FFFF; 0xc0 and
    // 0xc1 only overlong forms.
    size_t length = lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3 : lead >= 0xf0 && lead < 0xf5 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4. The bytes
    // e2 82 ac give 0x2, then 0x82, then 0x20ac.
    uint32_t codePoint = lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        auto continuation = static_cast<unsigned char>(text[i]);
        if ((continuation & 0xc0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (continuation & 0x3f);
    }
    static constexpr uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    // Refuses overlong forms, such as e0 80 80 for 0, as well as surrogates and values past
    // U+10FFFF.
    if (codePoint < smallest[length] || !isCharacter(codePoint))
        return 0;
    return length;
}

bool isValid(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 && !isCharacter(byte))
                return false;
            ++i;
            continue;
        }
        size_t length = validSequenceLength(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

void appendUTF8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

}
