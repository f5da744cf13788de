#pragma once

#include "library/startup/HookTable.h"

#include <vector>

namespace tessaline::startup {

// The rows for "com.apple.springboard" and for "com.apple.Music", in their
// hosts' installation order. Each subsystem contributes its own section.
std::vector<HookRow> lockScreenHookRows();
std::vector<HookRow> musicHookRows();

}
