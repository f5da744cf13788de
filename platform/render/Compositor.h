#pragma once

#include "platform/render/Canvas.h"
#include "platform/ui/Presentation.h"

#include <functional>

namespace platform {

class Button;
class ImageView;
class Label;
class Layer;
class View;

// Draws view trees onto a canvas as they look at a presentation's moment.
//
// A view: translated to its frame, transformed about its centre, then (in a
// group at its alpha when that is below 1) its layer's background, layer
// contents, the view's own content (image, text, button), free-standing
// sublayers, subviews and border; clipped to its rounded bounds when it
// clips, and all of it through its mask layer when it has one. A running
// cross-dissolve draws the old and the new look and blends them. Hidden
// views and views of alpha 0 draw nothing.
class Compositor {
public:
    Compositor(Canvas&, const Presentation&);

    // The view at the origin, whatever its frame's origin or transform, and
    // even when hidden: it is what was asked for (a window is hidden until
    // made visible).
    void drawRoot(View&);
    // The view at its frame in the current space (its superview's bounds).
    void drawView(View&);

private:
    void drawView(View&, const Presentation&, bool isRoot);
    void drawViewBody(View&, Size, const Presentation&);
    void drawLayer(const Layer&, const Presentation&);
    void drawLayerBody(const Layer&, Size, const Ref<Color>& background, const Presentation&, const std::function<void()>& content, const std::function<void()>& subviews);
    void drawContent(View&, Size, const Presentation&);
    void drawImageView(const ImageView&, Size, const Presentation&);
    void drawLabel(const Label&, Size, const Presentation&);
    void drawButton(const Button&, Size, const Presentation&);

    Canvas& m_canvas;
    const Presentation& m_presentation;
};

}
