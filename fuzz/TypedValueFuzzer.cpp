// The text typed into the slider cell's popup, as "Enter" stores it: any text
// gives a number, the one its leading integer reads as, kept to 32 bits. The
// reference here is the C library's reading of the same integer where that
// fits 64 bits (up to 18 digits), wrapped the same way; past that, each digit
// more must grow the number as decimal digits do.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "prefs/TypedValue.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

using tessaline::prefs::typedOffset;

namespace {

// The digits of the leading integer: where they start and how many there are.
std::pair<size_t, size_t> leadingDigits(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    return { start, i - start };
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int32_t stored = typedOffset(text);
    auto [start, digits] = leadingDigits(text);
    if (digits <= 18) {
        std::string terminated(text);
        long long read = std::strtoll(terminated.c_str(), nullptr, 10);
        FUZZ_CHECK(stored == int32_t(uint32_t(static_cast<unsigned long long>(read))));
    } else {
        // One digit more is ten times the number without it, plus that digit
        // (with the sign), in 32-bit wrapping arithmetic.
        std::string shorter(text.substr(0, start + digits - 1));
        uint32_t digit = uint32_t(text[start + digits - 1] - '0');
        bool negative = start > 0 && text[start - 1] == '-';
        uint32_t expected = uint32_t(typedOffset(shorter)) * 10u + (negative ? 0u - digit : digit);
        FUZZ_CHECK(stored == int32_t(expected));
    }
    // What follows the digits is never read.
    std::string upToTheDigits(text.substr(0, start + digits));
    FUZZ_CHECK(typedOffset(upToTheDigits) == stored);
    return 0;
}
