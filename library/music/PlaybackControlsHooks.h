#pragma once

#include "library/core/HookTable.h"

#include <vector>

namespace tessaline::music {

// Rows 1 to 3 of the Music table: MusicNowPlayingPlaybackControlsView.
std::vector<core::HookRow> playbackControlsRows();
// Row 36: MusicNowPlayingVolumeSlider.
std::vector<core::HookRow> volumeSliderRows();
// Rows 40 and 41: MPDetailSlider's track images.
std::vector<core::HookRow> detailSliderRows();

}
