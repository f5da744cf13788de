#pragma once

// Keys of the text attribute dictionaries that views take for their text
// ("setTitleTextAttributes:" and the like), with the platform's own values.
namespace platform {
constexpr const char* NSForegroundColorAttributeName = "NSColor";
constexpr const char* NSFontAttributeName = "NSFont";
}
