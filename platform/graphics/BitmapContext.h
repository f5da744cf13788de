#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <memory>

namespace platform {

// The platform's drawing: a bitmap of a size in points at a scale, drawn with
// cairo (the conversion between our RGBA bitmaps and cairo's native-endian
// ARGB32 lives here and nowhere else). Coordinates are points, origin at the
// top left, y down. Scale 0 means the main screen's scale. The bitmap is
// points × scale pixels, a fraction of a pixel rounded up.
// An opaque context has no alpha channel: it starts black, and every pixel
// stays fully opaque whatever is drawn (source-in and translucent colours
// included; what would be translucent comes out as if over black).
class BitmapContext {
public:
    enum class BlendMode {
        Normal,   // source over
        SourceIn, // result = source × destination alpha, within the shape
    };

    // Null when the size is empty or the bitmap would exceed Bitmap's limit.
    static std::unique_ptr<BitmapContext> create(Size points, bool opaque, double scale);

    Size size() const;
    double scale() const;
    bool isOpaque() const;

    // Draws the image stretched into the rectangle (aspect not kept).
    void drawImage(const Image&, Rect);
    void fill(const Color&, Rect, BlendMode = BlendMode::Normal);
    // Later drawing shows only where the mask image (stretched over `rect`) is
    // opaque; its alpha decides how much (drawn × a + before × (1 − a)).
    // Nothing shows outside `rect`, nor anywhere for a mask without pixels.
    // Clips multiply; each lasts until the restoreState() that matches the
    // saveState() before it.
    void clipToMask(const Image& mask, Rect);
    void saveState();
    void restoreState();

    // The drawing so far as an image of this context's size and scale.
    Ref<Image> makeImage() const;

    ~BitmapContext();

private:
    BitmapContext() = default;
    struct State;
    std::unique_ptr<State> m_state;
};

}
