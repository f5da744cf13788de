#pragma once

#include "platform/foundation/Geometry.h"

namespace tessaline::music {

// Where the Music app's themed cover goes: the outer view's frame, in the
// coordinates of the view the host puts its content view into, and the
// anchor point of the theme's metrics, in the outer view's.
struct CoverPlacement {
    platform::Rect outer;
    platform::Point anchor;
};

// The outer frame of a phone with a main screen of that height.
platform::Rect phoneCoverFrame(double mainScreenHeight);
// By device: a phone whose main screen is 480 points high, any other phone,
// and the pad in either orientation (its 500-point square centred on the
// screen).
CoverPlacement coverPlacement(bool pad, bool landscape, double mainScreenHeight);

}
