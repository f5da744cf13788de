#pragma once

#include "library/startup/HookTable.h"

#include <vector>

namespace tessaline::music {

// Rows 1 to 3 of the Music table: MusicNowPlayingPlaybackControlsView.
std::vector<startup::HookRow> playbackControlsRows();
// Row 36: MusicNowPlayingVolumeSlider.
std::vector<startup::HookRow> volumeSliderRows();
// Rows 40 and 41: MPDetailSlider's track images.
std::vector<startup::HookRow> detailSliderRows();

}
