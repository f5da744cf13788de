#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"

namespace tessaline::imaging {

// UIColor(epicForTehLabelz): a pattern colour holding the part of an image
// view's picture behind a rectangle of the view, so that a label painted with
// it shows the backdrop through its glyphs. The image is taken to fill the
// view's larger side, centred; the rectangle is measured from the view's top
// left. The clear colour when nothing can be cut.
//
// The image view is reached by message: -image (Id) and -frame (Rect).
platform::Ref<platform::Color> epicColorFromRect(platform::Rect, const platform::Id& imageView);
// The same with `view`'s frame.
platform::Ref<platform::Color> epicColorFromView(const platform::Id& view, const platform::Id& imageView);

}
