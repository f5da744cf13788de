#pragma once

#include "library/core/HookTable.h"

#include <vector>

namespace tessaline::lockscreen {

// The layout and control colouring rows of the lock-screen table (rows 14
// to 23): the lock-screen view, the transport controls, the plug-in's
// overlay and the now-playing titles.
std::vector<core::HookRow> layoutRows();

}
