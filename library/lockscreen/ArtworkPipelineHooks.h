#pragma once

#include "library/startup/HookTable.h"

#include <vector>

namespace tessaline::lockscreen {

// The artwork pipeline's rows of the lock-screen table: the lock controller,
// the plug-in controller and the media controller (rows 6 to 13), and the
// plug-in's artwork view, installed last (row 24).
std::vector<startup::HookRow> artworkPipelineRows();
std::vector<startup::HookRow> pluginArtworkViewRows();

}
