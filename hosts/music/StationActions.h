#pragma once

#include "platform/runtime/Object.h"

namespace music {

// The station's actions sheet that the info button brings up: a dimmed
// screen with the actions and Cancel at its foot. Answers the sheet's
// controller, its view already on the window of `over`.
platform::Id presentStationActions(const platform::Id& over);
void dismissStationActions(const platform::Id& actions);

}
