#pragma once

#include "platform/runtime/Object.h"

namespace tessaline::core {

// The track identifier that IDNumberObject holds for an artwork image (keyed
// by the image's identity), or nil.
platform::Id trackIdentifierForImage(const platform::Id& image);
// Retained, non-atomic; a nil identifier removes the entry.
void setTrackIdentifierForImage(const platform::Id& image, platform::Id identifier);

}
