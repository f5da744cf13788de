#pragma once

#include "library/imaging/SLColorArt.h"

namespace tessaline::imaging {

// UIImage(ColorArt): the receiver scaled with scaledToSize: to `size` points,
// then analysed with the default threshold. colorArt uses 512 × 512 points,
// which a screen of scale 2 renders as 1024 × 1024 pixels.
inline constexpr platform::Size colorArtSize { 512, 512 };
platform::Ref<ColorArt> colorArt(const platform::Ref<platform::Image>&, platform::Size size = colorArtSize);

}
