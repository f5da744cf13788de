#pragma once

#include "library/core/HookTable.h"

#include <vector>

namespace tessaline::lockscreen {

// The Convergence rows of the lock-screen table (rows 1 to 5): the lock
// manager and Convergence's own classes, which exist only when it is
// installed.
std::vector<core::HookRow> convergenceRows();

}
