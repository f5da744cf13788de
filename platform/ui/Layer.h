#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Object.h"
#include "platform/ui/AffineTransform.h"

#include <vector>

namespace platform {

class View;

// "CALayer": what a view draws with, or a free-standing layer (a mask, a
// gradient, a picture added as a sublayer).
//
// A view's own layer shares the view's frame, opacity (the view's alpha),
// hidden flag and background colour: setting them on the layer sets them on
// the view, so animations see them. A free-standing layer keeps its own.
// Drawing order: background, contents (stretched over the bounds),
// sublayers, then (for a view's layer) the subviews, then the border inside
// the bounds edge. The mask layer (its frame in this layer's coordinates)
// lets through only where it is opaque. Layers have no implicit animations.
class Layer : public Object {
public:
    static Class* staticClass();
    static Ref<Layer> create();

protected:
    friend class Construction;
    Layer();

public:
    ~Layer() override;

    // The view this layer belongs to, or null for a free-standing layer.
    View* view() const { return m_view; }

    Rect frame() const;
    void setFrame(Rect);
    // A view's layer has the view's bounds; a free-standing one's origin is 0.
    Rect bounds() const;
    double opacity() const;
    void setOpacity(double);
    bool isHidden() const;
    void setHidden(bool);
    Ref<Color> backgroundColor() const;
    void setBackgroundColor(Ref<Color>);

    // Negative or non-finite radii and widths read as 0.
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double);
    // Opaque black until set.
    const Ref<Color>& borderColor() const { return m_borderColor; }
    void setBorderColor(Ref<Color>);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { m_masksToBounds = masks; }
    const Ref<Image>& contents() const { return m_contents; }
    void setContents(Ref<Image> image) { m_contents = std::move(image); }
    AffineTransform affineTransform() const { return m_transform; }
    // A transform with a non-finite entry is ignored.
    void setAffineTransform(AffineTransform);

    // Only free-standing layers can be a mask; a view's layer, or the layer
    // itself, is refused.
    const Ref<Layer>& mask() const { return m_mask; }
    void setMask(Ref<Layer>);

    // Only free-standing layers can be sublayers; adding an ancestor, or a
    // view's layer, does nothing. The index is clamped.
    const std::vector<Ref<Layer>>& sublayers() const { return m_sublayers; }
    Layer* superlayer() const { return m_superlayer; }
    void addSublayer(Ref<Layer>);
    void insertSublayerAtIndex(Ref<Layer>, long index);
    void removeFromSuperlayer();

private:
    friend class View;
    bool canHost(const Layer*) const;

    View* m_view = nullptr;
    Rect m_frame;
    double m_opacity = 1;
    bool m_hidden = false;
    Ref<Color> m_backgroundColor;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    Ref<Color> m_borderColor;
    bool m_masksToBounds = false;
    Ref<Image> m_contents;
    AffineTransform m_transform;
    Ref<Layer> m_mask;
    std::vector<Ref<Layer>> m_sublayers;
    Layer* m_superlayer = nullptr;
};

}
