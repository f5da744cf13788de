#pragma once

#include "library/core/HookTable.h"

#include <vector>

namespace tessaline::startup {

// The rows for "com.apple.springboard" and for "com.apple.Music", in their
// hosts' installation order. Each subsystem contributes its own section.
std::vector<core::HookRow> lockScreenHookRows();
std::vector<core::HookRow> musicHookRows();

}
