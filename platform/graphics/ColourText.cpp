#include "platform/graphics/ColourText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

bool isScannerWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the character the text starts with. The reader skips one
// character as the platform's strings count them (UTF-16 units): a
// character outside the basic plane is two units, so skipping one leaves half
// of it, which is no digit.
size_t firstCharacterLength(std::string_view text, bool& splitsCharacter)
{
    auto lead = static_cast<unsigned char>(text[0]);
    size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    splitsCharacter = length == 4;
    return std::min(length, text.size());
}

// The platform scanner's scanHexInt: white space skipped, an optional 0x,
// digits of either case; the largest value on overflow, 0 without digits.
uint32_t scanHexInt(std::string_view text)
{
    size_t position = 0;
    while (position < text.size() && isScannerWhiteSpace(text[position]))
        ++position;
    bool prefixed = position + 2 < text.size() && text[position] == '0' && (text[position + 1] == 'x' || text[position + 1] == 'X')
        && hexDigitValue(text[position + 2]) >= 0;
    if (prefixed)
        position += 2;
    uint64_t value = 0;
    bool overflow = false;
    for (; position < text.size(); ++position) {
        int digit = hexDigitValue(text[position]);
        if (digit < 0)
            break;
        value = value * 16 + uint64_t(digit);
        if (value > UINT32_MAX) {
            overflow = true;
            value = UINT32_MAX;
        }
    }
    return overflow ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Truncation toward zero, as the conversion to a 32-bit integer does; values
// the integer cannot hold (and NaN) saturate instead of being undefined.
int32_t truncatedChannel(double component)
{
    double scaled = component * 255.0;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

}

std::string colourHexText(const Ref<Color>& colour)
{
    double red = 0, green = 0, blue = 0, alpha = 0;
    if (!colour || !colour->getRGBA(red, green, blue, alpha))
        red = green = blue = 0;
    uint32_t value = (uint32_t(truncatedChannel(red)) << 16) | (uint32_t(truncatedChannel(green)) << 8) | uint32_t(truncatedChannel(blue));
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", value);
    return text;
}

Ref<Color> colourFromHexText(std::string_view text)
{
    uint32_t value = 0;
    if (!text.empty()) {
        bool splitsCharacter = false;
        size_t skipped = firstCharacterLength(text, splitsCharacter);
        if (!splitsCharacter)
            value = scanHexInt(text.substr(skipped));
    }
    return Color::rgba(((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, 1.0);
}

}
