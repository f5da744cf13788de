#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

// "UIImageView": shows an image placed by the view's content mode (scale to
// fill until set). An image in template rendering mode is drawn in the
// view's tint colour. Not interactive until enabled, as on the device.
class ImageView : public View {
public:
    static Class* staticClass();
    // The frame is the image's size at the origin (empty without an image).
    static Ref<ImageView> create(Ref<Image> = nullptr);
    static Ref<ImageView> create(Rect frame);

protected:
    friend class Construction;
    ImageView();

public:
    const Ref<Image>& image() const { return m_image; }
    void setImage(Ref<Image>);
    const Ref<Image>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(Ref<Image> image) { m_highlightedImage = std::move(image); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }

    // The image's size; the current size without an image.
    Size sizeThatFits(Size) const override;

private:
    Ref<Image> m_image;
    Ref<Image> m_highlightedImage;
    bool m_highlighted = false;
};

}
