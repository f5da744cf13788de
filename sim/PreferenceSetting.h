#pragma once

#include "platform/runtime/Object.h"

#include <optional>
#include <string>
#include <utility>

namespace sim {

// "--set KEY=VALUE": numbers and booleans ("true", "YES", "false", "NO") as
// the settings pane stores them, anything else as a string. None when the
// text has no "=" or no key.
std::optional<std::pair<std::string, platform::Id>> parsePreferenceSetting(const std::string& text);

}
