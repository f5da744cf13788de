#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Image.h"

namespace tessaline::imaging {

using platform::EdgeInsets;

// UIImage(Trim). The insets, in pixels, of the rows and columns at the
// receiver's edges that hold no counting pixel: one of alpha 255 when
// `requiringFullOpacity`, of any alpha above 0 otherwise. All zero when no
// pixel counts.
EdgeInsets transparencyInsetsRequiringFullOpacity(const platform::Ref<platform::Image>&, bool requiringFullOpacity);
// The crop inside those insets, rescaled with scaledToSize: so that its
// height becomes its former width; the receiver itself when it is under 2
// points either way or there is nothing to trim.
platform::Ref<platform::Image> imageByTrimmingTransparentPixelsRequiringFullOpacity(const platform::Ref<platform::Image>&, bool requiringFullOpacity);
platform::Ref<platform::Image> imageByTrimmingTransparentPixels(const platform::Ref<platform::Image>&);

}
