#pragma once

#include "platform/graphics/Color.h"

#include <string>

namespace tessaline::prefs {

// The one textual colour form the pane shares with the library: written
// "#" and six lower-case hexadecimal digits of the truncated 8-bit red,
// green and blue; read by skipping the first character and taking the low
// 24 bits of the hexadecimal number that follows (no digits: black), always
// opaque. No text at all reads as the clear colour.
std::string colourHexString(const platform::Color&);
platform::Ref<platform::Color> colourFromHexString(const std::optional<std::string>&);

// The swatch's border: the colour's hue and saturation at its brightness
// less 0.25 (a grey colour: its white less 0.25), opaque; clear for a
// colour of neither kind.
platform::Ref<platform::Color> circleBorderColour(const platform::Color&);

}
