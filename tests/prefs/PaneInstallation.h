#pragma once

#include "TemporaryDeviceRoot.h"

// The built pane laid out in a fresh device root as the package installs it
// (the bundle and its entry for the Settings app), with the folder the
// preferences file goes in.
void installPane(const testing_support::TemporaryDeviceRoot&);
