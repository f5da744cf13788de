#pragma once

#include "library/core/HookTable.h"

#include <vector>

namespace tessaline::music {

// Rows 29 to 31: MusicFlipsideTracksViewController, the track list behind
// the artwork.
std::vector<core::HookRow> flipsideRows();

}
