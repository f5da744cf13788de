#pragma once

#include "library/core/HookTable.h"

#include <vector>

namespace tessaline::music {

// MusicNowPlayingViewController's rows 4 to 22 of the Music table, in order.
std::vector<core::HookRow> nowPlayingControllerRows();
// Row 42: +[MusicTheme tintColor].
std::vector<core::HookRow> musicThemeRows();

}
