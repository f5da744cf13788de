#include "sim/PreferenceSetting.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"

#include <charconv>

using namespace platform;

namespace sim {

namespace {

Id preferenceValue(const std::string& text)
{
    if (text == "true" || text == "YES")
        return Number::make(true);
    if (text == "false" || text == "NO")
        return Number::make(false);
    int64_t integer = 0;
    auto [integerEnd, integerError] = std::from_chars(text.data(), text.data() + text.size(), integer);
    if (integerError == std::errc() && integerEnd == text.data() + text.size() && !text.empty())
        return Number::make(integer);
    double real = 0;
    auto [realEnd, realError] = std::from_chars(text.data(), text.data() + text.size(), real);
    if (realError == std::errc() && realEnd == text.data() + text.size() && !text.empty())
        return Number::make(real);
    return String::make(text);
}

}

std::optional<std::pair<std::string, Id>> parsePreferenceSetting(const std::string& text)
{
    size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return std::nullopt;
    return std::pair<std::string, Id>(text.substr(0, equals), preferenceValue(text.substr(equals + 1)));
}

}
