#pragma once

#include "library/core/PreferenceSchema.h"
#include "platform/runtime/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace sim {

using PreferenceSettings = std::vector<std::pair<std::string, platform::Id>>;

// Every "--set KEY=VALUE", checked against the preference schema and stored
// as the settings pane stores it: a switch as a boolean ("true", "YES", "1";
// "false", "NO", "0"), a mode as a whole number (or by name: "dark",
// "light", "unchanged"), an offset as an integer or a real number, a colour as its
// text ("#rrggbb", "#aarrggbb"), a theme as the name of a theme installed
// for the device family, or "Default". Throws a usage VerbError for a text
// without "=" or key, an unknown key (naming the keys there are), a value
// the key cannot take (naming what it takes) or a theme that is not
// installed (naming the themes there are).
PreferenceSettings parsePreferenceSettings(const std::vector<std::string>& texts);

// For the --help of a verb that renders `screen`: the keys it reads, one
// line each, with the values they take and what they do.
std::string preferenceKeysHelp(tessaline::core::PreferenceScreen screen);

}
