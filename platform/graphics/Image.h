#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Object.h"

#include <memory>

namespace platform {

// "UIImage": a size in points, a scale (pixels per point) and an optional
// bitmap of size × scale pixels (see Bitmap for its layout: premultiplied
// RGBA8, row 0 at the top). Images are immutable; the bitmap may be shared
// between images. An image's identity (Object::identity) is never reused.
class Image final : public Object {
public:
    enum class RenderingMode : long {
        Automatic = 0,
        AlwaysOriginal = 1,
        AlwaysTemplate = 2,
    };

    static Class* staticClass();

    // An image backed by `bitmap`, whose size in points is its pixel size
    // divided by `scale`.
    static Ref<Image> withBitmap(std::shared_ptr<const Bitmap> bitmap, double scale);
    // An image of a size with no pixels behind it.
    static Ref<Image> withoutBitmap(Size points, double scale);

    Size size() const { return m_size; }
    double scale() const { return m_scale; }
    const std::shared_ptr<const Bitmap>& bitmap() const { return m_bitmap; }
    RenderingMode renderingMode() const { return m_renderingMode; }
    Ref<Image> withRenderingMode(RenderingMode) const;

    std::string description() const override;

private:
    friend class Construction;
    Image(Size, double scale, std::shared_ptr<const Bitmap>, RenderingMode);

    Size m_size;
    double m_scale;
    std::shared_ptr<const Bitmap> m_bitmap;
    RenderingMode m_renderingMode;
};

}
