#pragma once

#include "platform/graphics/Color.h"

#include <optional>
#include <string>

namespace tessaline::prefs {

// The pane reads and writes colour strings with the platform's reader and
// writer (platform/graphics/ColourText.h), the ones the library uses, so
// that a stored colour means the same on both sides. No text at all (a row
// without a value) reads as the clear colour.
platform::Ref<platform::Color> colourFromHexString(const std::optional<std::string>&);

// The code of a colour the picker holds as hue, saturation and brightness.
// Back in red, green and blue a component can land a hair under its byte
// (0.2039... × 255 = 51.99999), which truncation would write a step lower:
// a stored "#34aadc" would show and store as "#33a9dc". The nudge is far
// below a step, so every other colour writes as the plain writer has it.
std::string pickedColourHexString(const platform::Ref<platform::Color>&);

// The swatch's border: the colour's hue and saturation at its brightness
// less 0.25 (a grey colour: its white less 0.25), opaque; clear for a
// colour of neither kind.
platform::Ref<platform::Color> circleBorderColour(const platform::Color&);

}
