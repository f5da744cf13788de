#pragma once

#include "platform/graphics/Image.h"

namespace fuzz {

// What every decoded image promises: a bitmap within the pixel limit, its
// size in points its pixel size over its scale, premultiplied pixels.
void checkDecodedImage(const platform::Image&);

}
