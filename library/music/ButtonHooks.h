#pragma once

#include "library/core/HookTable.h"

#include <vector>

namespace tessaline::music {

// The now-playing screen's buttons, rating stars, explicit badge and
// vignette, each section in the Music table's order.
// Rows 23 to 25: MPURatingControl.
std::vector<core::HookRow> ratingControlRows();
// Rows 26 to 28: MPTransportButton.
std::vector<core::HookRow> transportButtonRows();
// Rows 32 to 35: MPButton.
std::vector<core::HookRow> buttonRows();
// Row 37: MPUVignetteBackgroundView.
std::vector<core::HookRow> vignetteRows();
// Rows 38 and 39: MusicNowPlayingTitlesView.
std::vector<core::HookRow> titlesViewRows();

}
