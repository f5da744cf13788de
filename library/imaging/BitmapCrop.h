#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Bitmap.h"

#include <memory>

namespace tessaline::imaging {

// The pixels of `bitmap` inside `pixelRect` (x, y, width, height in pixels,
// y down), as the platform cuts an image out of another: the rectangle is
// first rounded outwards to whole pixels, then clipped to the bitmap. Null
// when nothing is left.
std::shared_ptr<platform::Bitmap> cropBitmap(const platform::Bitmap&, platform::Rect pixelRect);

}
