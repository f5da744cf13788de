#pragma once

#include <string_view>

namespace platform {

// Numeric comparison of version strings (the platform's option 64): runs of
// digits compare by value, so "7.10" orders after "7.1" and "7.1" equals
// "7.1.0". Answers -1, 0 or +1.
int compareVersions(std::string_view a, std::string_view b);

}
