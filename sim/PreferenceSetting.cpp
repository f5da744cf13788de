/*
 * Turns each --set text into a key and a typed value, and builds the help for the same keys, both
 * driven by preferenceSchema. A text is split into key and value, the key is looked up in the
 * schema, and the value is converted by the key's type. The wording of what a key takes comes from
 * valuesTaken for the help and for the refusal alike, so a new type needs a case there and in
 * typedValue.
 */
#include "sim/PreferenceSetting.h"

#include "library/core/DevicePaths.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "sim/VerbError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

using namespace platform;
using namespace tessaline::core;

namespace sim {

namespace {

// Succeeds when the whole text is one number: "12px" stops early, and an empty or out-of-range
// text fails, each giving nothing. It serves double as well as int64_t, so "1.5" passes for
// double. std::from_chars takes no leading space or "+".
template<typename Value>
std::optional<Value> wholeNumber(const std::string& text)
{
    Value value {};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (auto& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The themes root's folders that hold the device family's folder, as the
// library lists them for the theme choosers (library/themes/ThemeList.h).
std::vector<std::string> installedThemes(const char* family)
{
    std::vector<std::string> themes;
    for (auto& name : FileManager::contentsOfDirectory(themesRoot)) {
        std::string folder = std::string(themesRoot) + "/" + name;
        // A theme counts when it holds an entry named after the family, so one with just an iPad
        // entry is not offered for iPhone.
        if (DevicePath::isSafeComponent(name) && name != ".AppleDouble" && FileManager::isDirectory(folder) && FileManager::fileExists(folder + "/" + family))
            themes.push_back(name);
    }
    return themes;
}

Id themeValue(const PreferenceDescription& description, const std::string& text)
{
    // The default theme is accepted without a look at the installed folders.
    if (text == defaultThemeName)
        return String::make(text);
    const char* family = DeviceDescription::current().idiom == DeviceDescription::Idiom::Pad ? "iPad" : "iPhone";
    auto themes = installedThemes(family);
    if (std::find(themes.begin(), themes.end(), text) == themes.end()) {
        // Added for the message, since the default is a valid answer that the folder listing need
        // not hold.
        themes.insert(themes.begin(), defaultThemeName);
        throw VerbError::usage("--set: " + std::string(description.key) + ": no theme \"" + text + "\" is installed for the " + family + " in " + themesRoot
            + "; the themes are: " + joined(themes));
    }
    return String::make(text);
}

bool isColourText(const std::string& text)
{
    // Seven characters are "#" and six digits, nine are "#" and eight. The unsigned char parameter
    // matters because isxdigit is undefined for a negative char.
    return (text.size() == 7 || text.size() == 9) && text[0] == '#'
        && std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// What a key takes, for its --help line and for the refusal of a value it
// cannot take.
std::string valuesTaken(const PreferenceDescription& description)
{
    switch (description.type) {
    case PreferenceType::Boolean:
        return "true or false";
    case PreferenceType::Mode: {
        std::string modes;
        for (auto& mode : backgroundModes)
            modes += std::string(mode.name) + " (" + std::to_string(static_cast<long>(mode.mode)) + "), ";
        return modes + "or another whole number (drawn as dark)";
    }
    case PreferenceType::Real:
        return "a number of points";
    case PreferenceType::Colour:
        return "a colour, #rrggbb";
    case PreferenceType::Theme:
        return "a theme's name, or Default";
    }
    return {};
}

// An empty result means that the text does not fit the type, and the caller words the refusal. The
// theme case throws its own error instead, which can list the installed themes.
std::optional<Id> typedValue(const PreferenceDescription& description, const std::string& text)
{
    switch (description.type) {
    case PreferenceType::Boolean:
        if (text == "true" || text == "YES" || text == "1")
            return Number::make(true);
        if (text == "false" || text == "NO" || text == "0")
            return Number::make(false);
        return std::nullopt;
    case PreferenceType::Mode:
        for (auto& mode : backgroundModes) {
            if (text == mode.name)
                return Number::make(int64_t(mode.mode));
        }
        // Names are tried first; after them any whole number that fits int64_t is taken, even one
        // that no named mode has.
        if (auto number = wholeNumber<int64_t>(text))
            return Number::make(*number);
        return std::nullopt;
    case PreferenceType::Real:
        // Integers come first, so "12" is stored as an integer and "12.5" as a real number.
        // "9223372036854775808" is one too large for int64_t and becomes a real; "inf" parses as a
        // double and is stopped by isfinite.
        if (auto integer = wholeNumber<int64_t>(text))
            return Number::make(*integer);
        if (auto real = wholeNumber<double>(text); real && std::isfinite(*real))
            return Number::make(*real);
        return std::nullopt;
    case PreferenceType::Colour:
        if (isColourText(text))
            return String::make(text);
        return std::nullopt;
    case PreferenceType::Theme:
        return themeValue(description, text);
    }
    return std::nullopt;
}

std::string knownKeys()
{
    std::vector<std::string> keys;
    for (auto& description : preferenceSchema)
        keys.emplace_back(description.key);
    return joined(keys);
}

std::pair<std::string, Id> parsePreferenceSetting(const std::string& text)
{
    // The first "=" splits the text, so "a=b=c" gives the key "a" and the value "b=c". "a=" passes
    // this check with an empty value, which typedValue then judges.
    size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw VerbError::usage("--set wants KEY=VALUE, not '" + text + "'");
    std::string key = text.substr(0, equals);
    std::string value = text.substr(equals + 1);
    auto* description = preferenceNamed(key);
    if (!description)
        throw VerbError::usage("--set: unknown key \"" + key + "\"; the keys are: " + knownKeys());
    auto stored = typedValue(*description, value);
    if (!stored)
        throw VerbError::usage("--set: " + key + " takes " + valuesTaken(*description) + ", not \"" + value + "\"");
    return { key, *stored };
}

}

PreferenceSettings parsePreferenceSettings(const std::vector<std::string>& texts)
{
    // The first bad text throws, so no partial list is returned. A key given twice stays in twice,
    // in the order of the texts.
    PreferenceSettings settings;
    for (auto& text : texts)
        settings.push_back(parsePreferenceSetting(text));
    return settings;
}

std::string preferenceKeysHelp(PreferenceScreen screen)
{
    std::string help = "Preferences for --set KEY=VALUE:\n";
    for (auto& description : preferenceSchema) {
        if (!readsOn(description.readBy, screen))
            continue;
        std::string key(description.key);
        // Pads the key to 24 columns: a key of 10 characters gets 14 spaces, and one of 24 or more
        // still gets one.
        help += "  " + key + std::string(key.size() < 24 ? 24 - key.size() : 1, ' ') + std::string(description.meaning) + " (absent: " + std::string(description.whenAbsent)
            + "): " + valuesTaken(description) + "\n";
    }
    return help;
}

}
