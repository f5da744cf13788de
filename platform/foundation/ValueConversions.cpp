/*
 * Turns dictionary values into bool, integer and floating-point results. The functions taking an
 * object try a number first, then hand a string to the matching text parser, and fall back to
 * false or zero. The parsers hold no state and stop quietly at the first character that does not
 * fit.
 */
#include "platform/foundation/ValueConversions.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

static std::string_view skipLeadingSpace(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

bool boolValueOfText(std::string_view text)
{
    text = skipLeadingSpace(text);
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    // With the zeros gone, the next character decides: "007" is true through its 7, while "000" is
    // empty and "0.5" stops at the point, so both are false.
    while (!text.empty() && text[0] == '0')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    char first = text[0];
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
}

long integerValueOfText(std::string_view text)
{
    text = skipLeadingSpace(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With a 64-bit long and
        // value 922337203685477580, a digit of 7 still fits and gives the maximum, but 8
        // saturates. For a negative text that same 8 answers the minimum, which is the exact
        // value.
        if (value > (std::numeric_limits<long>::max() - digit) / 10)
            return negative ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double doubleValueOfText(std::string_view text)
{
    // The scan finds where the number ends before from_chars sees it, which keeps out forms that
    // function would accept, such as "inf" and "nan".
    text = skipLeadingSpace(text);
    // Only the plain decimal form: digits, a point, digits, an exponent.
    size_t end = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    size_t digitsStart = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
    }
    // Without a digit there is no number: this catches an empty text, a lone sign and a lone
    // point. ".5" and "5." both pass.
    if (end == digitsStart || (end == digitsStart + 1 && text[digitsStart] == '.'))
        return 0;
    size_t mantissaEnd = end;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // An exponent counts only when a digit follows, so "2e+" reads as 2 and "2e+3" as 2000.
        if (exponent < text.size() && std::isdigit(static_cast<unsigned char>(text[exponent]))) {
            end = exponent;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
        } else {
            end = mantissaEnd;
        }
    }
    std::string number(text.substr(0, end));
    // from_chars takes a leading minus but not a plus. The text has at least one digit here, so
    // number[0] exists.
    if (number[0] == '+')
        number.erase(0, 1);
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

bool boolValue(const Id& value)
{
    // The dynamic_cast of a null pointer gives null, so nil falls through both tests to the
    // default.
    if (auto* number = dynamic_cast<Number*>(value.get()))
        return number->boolValue();
    if (auto text = stringValue(value))
        return boolValueOfText(*text);
    return false;
}

long integerValue(const Id& value)
{
    if (auto* number = dynamic_cast<Number*>(value.get()))
        return number->integerValue();
    if (auto text = stringValue(value))
        return integerValueOfText(*text);
    return 0;
}

double doubleValue(const Id& value)
{
    if (auto* number = dynamic_cast<Number*>(value.get()))
        return number->doubleValue();
    if (auto text = stringValue(value))
        return doubleValueOfText(*text);
    return 0;
}

float floatValue(const Id& value)
{
    // Goes through double, so texts and numbers follow the same rules and are rounded to float at
    // the end.
    return static_cast<float>(doubleValue(value));
}

}
