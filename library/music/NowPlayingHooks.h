#pragma once

#include "library/startup/HookTable.h"

#include <vector>

namespace tessaline::music {

// MusicNowPlayingViewController's rows 4 to 22 of the Music table, in order.
std::vector<startup::HookRow> nowPlayingControllerRows();
// Row 42: +[MusicTheme tintColor].
std::vector<startup::HookRow> musicThemeRows();

}
