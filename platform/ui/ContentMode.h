#pragma once

#include "platform/foundation/Geometry.h"

namespace platform::ContentMode {

// The platform's content modes: how a view's content (an image) is placed in
// its bounds.
enum : long {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// Where content of `contentSize` lands in `bounds` for `mode`. Aspect fill
// may overflow the bounds (the view clips only when it clips to its bounds);
// an unknown mode, or content without a size, scales to fill.
Rect contentRect(long mode, Size contentSize, Rect bounds);

}
