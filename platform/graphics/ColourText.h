#pragma once

#include "platform/graphics/Color.h"

#include <string>
#include <string_view>

namespace platform {

// The one textual colour form of the system, shared by the injected library
// and the settings pane so that a stored colour reads the same on both sides.
// Written "#" and six lower-case hexadecimal digits of the red, green and blue
// components, each times 255 truncated toward zero; alpha is dropped. A colour
// without RGB components (a pattern) writes as black.
std::string colourHexText(const Ref<Color>&);
// Read by skipping the first character and scanning a hexadecimal 32-bit
// number as the platform's scanner does (leading white space skipped, an
// optional "0x", digits of either case, all bits set on overflow, 0 without
// digits); the low 24 bits are red, green and blue, always opaque.
Ref<Color> colourFromHexText(std::string_view);

}
