#pragma once

#include "library/core/HookTable.h"

#include <vector>

namespace tessaline::lockscreen {

// The artwork pipeline's rows of the lock-screen table: the lock controller,
// the plug-in controller and the media controller (rows 6 to 13), and the
// plug-in's artwork view, installed last (row 24).
std::vector<core::HookRow> artworkPipelineRows();
std::vector<core::HookRow> pluginArtworkViewRows();

}
