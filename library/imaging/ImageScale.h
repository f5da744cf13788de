#pragma once

#include "platform/graphics/Image.h"

namespace tessaline::imaging {

// UIImage(Scale) scaledToSize: the receiver stretched to fill `size` points
// (aspect not kept). On a screen of scale exactly 2 it is drawn opaque at
// scale 2, so transparent parts come out opaque; elsewhere transparent at
// scale 1. Nil for a nil receiver or a size that cannot be drawn.
platform::Ref<platform::Image> scaledToSize(const platform::Ref<platform::Image>&, platform::Size);

}
