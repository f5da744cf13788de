#pragma once

#include "library/startup/HookTable.h"

#include <vector>

namespace tessaline::music {

// The now-playing screen's buttons, rating stars, explicit badge and
// vignette, each section in the Music table's order.
// Rows 23 to 25: MPURatingControl.
std::vector<startup::HookRow> ratingControlRows();
// Rows 26 to 28: MPTransportButton.
std::vector<startup::HookRow> transportButtonRows();
// Rows 32 to 35: MPButton.
std::vector<startup::HookRow> buttonRows();
// Row 37: MPUVignetteBackgroundView.
std::vector<startup::HookRow> vignetteRows();
// Rows 38 and 39: MusicNowPlayingTitlesView.
std::vector<startup::HookRow> titlesViewRows();

}
