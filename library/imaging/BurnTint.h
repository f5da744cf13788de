#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace tessaline::imaging {

// UIImage(ImageEffects), the glyph recolourings and solid fills, drawn at the
// device scale. A nil colour leaves the bitmap as drawn before the fill.

// The receiver's silhouette in one flat colour: alpha = colour alpha × the
// receiver's alpha.
platform::Ref<platform::Image> imageWithBurnTint(const platform::Ref<platform::Image>&, const platform::Ref<platform::Color>&);
// As imageWithBurnTint, with the receiver drawn 12 times first, so a pixel of
// alpha a reaches 1 − (1 − a)^12 before the fill.
platform::Ref<platform::Image> opaqueImageWithBurnTint(const platform::Ref<platform::Image>&, const platform::Ref<platform::Color>&);
// An image of the receiver's size filled with the colour; its pixels are
// not used.
platform::Ref<platform::Image> filledImageWithColor(const platform::Ref<platform::Image>&, const platform::Ref<platform::Color>&);
// +filledImageWithColor:andSize: an opaque image of that size: the colour's
// alpha does not make it translucent.
platform::Ref<platform::Image> filledImageWithColor(const platform::Ref<platform::Color>&, platform::Size);

}
