#pragma once

#include "platform/foundation/Geometry.h"

namespace platform::Autoresizing {

// The platform's autoresizing bits.
enum : long {
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
};

// The frame a subview with `mask` gets when its superview's bounds size goes
// from `oldSize` to `newSize`. On each axis the change is shared among the
// flexible parts (leading margin, length, trailing margin) in proportion to
// their current sizes, or equally when those sizes add up to nothing; a
// length never becomes negative.
Rect resizedFrame(Rect frame, long mask, Size oldSize, Size newSize);

}
