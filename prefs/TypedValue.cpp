#include "prefs/TypedValue.h"

#include <cctype>

namespace tessaline::prefs {

int32_t typedOffset(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Wrapping arithmetic on an unsigned value keeps the low 32 bits of any
    // length of digits without overflow.
    uint32_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + uint32_t(text[i] - '0');
    return int32_t(negative ? 0u - value : value);
}

}
