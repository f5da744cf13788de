#pragma once

#include "platform/foundation/Geometry.h"

namespace platform {

class View;

// A finger on the screen, for drivers and tests. A touch goes to the view
// that "hitTest:withEvent:" finds under it (from `root`, points in the
// root's bounds coordinates): to the gesture recognisers of that view and
// its ancestors, and, when that view is an enabled control, to the control
// as control events (a slider follows the finger). Touches take no time on
// the run loop's clock; a recogniser that waits for more taps decides when
// the run loop runs on.
namespace TouchSimulator {

// `count` taps (at most 1000) in quick succession at one point.
void tap(View& root, Point, long count = 1);
// Taps at the centre of a view, from the root of its tree: the touch goes to
// whatever is frontmost there, as a finger's would.
void tapView(View&, long count = 1);
// A drag from one point to another in `steps` equal moves (1 to 1000). With
// `secondsPerMove`, the main run loop runs that long before each move and
// after the last, as a finger takes its time.
void pan(View& root, Point from, Point to, long steps = 10, double secondsPerMove = 0);

}

}
