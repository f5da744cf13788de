#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <memory>

namespace tessaline::imaging {

// The image drawn stretched over a transparent bitmap of `points` at `scale`.
// When drawing it would only copy its pixels (same size, same scale) its own
// bitmap is answered, without a copy. Null when it cannot be drawn.
std::shared_ptr<const platform::Bitmap> drawnStretched(const platform::Image&, platform::Size points, double scale);

// The blur's final drawing, done on the pixels: every layer already has the
// result's pixel size, so each draw is a source-over per pixel. All bitmaps
// are premultiplied RGBA8 of the receiver's size.
struct EffectComposition {
    const platform::Bitmap* receiver = nullptr;
    // Over the receiver; a colour above its alpha (the saturation matrix can
    // push one there) is taken as the alpha.
    const platform::Bitmap* effect = nullptr;
    // Its alpha clips the effect layer.
    const platform::Bitmap* mask = nullptr;
    // Over everything; must not be a pattern.
    const platform::Color* tint = nullptr;
};
std::shared_ptr<platform::Bitmap> compose(const EffectComposition&);

}
