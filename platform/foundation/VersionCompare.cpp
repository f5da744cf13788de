/*
 * Orders two dotted version strings by taking one field at a time off the front of both until a
 * pair differs or both run out.
 */
#include "platform/foundation/VersionCompare.h"

#include <cctype>
#include <cstdint>

namespace platform {

namespace {

// One dot-separated field: its numeric value and any text after the digits.
struct Field {
    uint64_t number = 0;
    std::string_view rest;
};

Field nextField(std::string_view& text)
{
    size_t end = text.find('.');
    std::string_view field = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    Field result;
    size_t digits = 0;
    while (digits < field.size() && std::isdigit(static_cast<unsigned char>(field[digits]))) {
        uint64_t digit = static_cast<uint64_t>(field[digits] - '0');
        // Saturates at UINT64_MAX instead of wrapping round to a small number.
        result.number = result.number > (UINT64_MAX - digit) / 10 ? UINT64_MAX : result.number * 10 + digit;
        ++digits;
    }
    result.rest = field.substr(digits);
    return result;
}

}

int compareVersions(std::string_view a, std::string_view b)
{
    // A string that runs out first yields fields of 0 with no text, so "7.1" against "7.1.0" ends
    // equal.
    while (!a.empty() || !b.empty()) {
        Field left = nextField(a);
        Field right = nextField(b);
        if (left.number != right.number)
            return left.number < right.number ? -1 : 1;
        // Bytewise, so "1" orders before "1b".
        if (left.rest != right.rest)
            return left.rest < right.rest ? -1 : 1;
    }
    return 0;
}

}
