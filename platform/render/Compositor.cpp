/*
 * Walks a view tree depth first and issues canvas calls from back to front, reading animated
 * values from the presentation and the rest from the views and layers themselves. Each view or
 * layer sets up its own space and opacity group, then hands over to one shared layer routine,
 * which calls back for the view's content and subviews. That routine draws sublayers and masks by
 * recursion. Every save and group opened on the way down is closed before returning, so siblings
 * start from the same canvas state.
 */
#include "platform/render/Compositor.h"

#include "platform/ui/Button.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform {

Compositor::Compositor(Canvas& canvas, const Presentation& presentation)
    : m_canvas(canvas)
    , m_presentation(presentation)
{
}

void Compositor::drawRoot(View& view)
{
    // Being the root skips only the hidden test and the placement; an alpha of 0 still draws
    // nothing.
    drawView(view, m_presentation, true);
}

void Compositor::drawView(View& view)
{
    drawView(view, m_presentation, false);
}

void Compositor::drawView(View& view, const Presentation& presentation, bool isRoot)
{
    if (!isRoot && presentation.isHidden(view))
        return;
    double alpha = presentation.alpha(view);
    if (alpha <= 0)
        return;
    Rect frame = presentation.frame(view);
    m_canvas.save();
    if (!isRoot) {
        m_canvas.translate(frame.x(), frame.y());
        // A flattening transform leaves nothing to see, but the save above must still be undone.
        if (!m_canvas.transformAboutCentre(view.transform(), frame.size)) {
            m_canvas.restore();
            return;
        }
    }
    // Fading the finished picture as a whole keeps overlapping parts from showing through one
    // another, as they would if each were drawn at this alpha.
    bool grouped = alpha < 1;
    if (grouped)
        m_canvas.beginGroup();
    if (auto running = presentation.runningTransition(view)) {
        m_canvas.beginGroup();
        // The earlier presentation is handed down the whole subtree, so descendants show their old
        // look too. Both looks are drawn at the current frame's size, and the blend falls inside
        // the alpha group, so it fades with the view.
        drawViewBody(view, frame.size, presentation.before(*running->transition));
        CairoPattern old = m_canvas.endGroup();
        m_canvas.beginGroup();
        drawViewBody(view, frame.size, presentation);
        CairoPattern current = m_canvas.endGroup();
        m_canvas.paintBlend(old, current, running->progress);
    } else {
        drawViewBody(view, frame.size, presentation);
    }
    if (grouped)
        m_canvas.paint(m_canvas.endGroup(), alpha);
    m_canvas.restore();
}

void Compositor::drawViewBody(View& view, Size size, const Presentation& presentation)
{
    // The callbacks capture by reference, which holds because they run before this call returns.
    drawLayerBody(view.layer(), size, presentation.backgroundColor(view), presentation,
        [&] { drawContent(view, size, presentation); },
        [&] {
            Rect bounds = view.bounds();
            m_canvas.save();
            // A bounds origin shifts the children the other way: with the origin at y 100, a
            // subview at y 120 appears at 20.
            m_canvas.translate(-bounds.x(), -bounds.y());
            for (auto& subview : view.subviews())
                drawView(*subview, presentation, false);
            m_canvas.restore();
        });
}

// Draws sublayers and masks, whose opacity, frame and background are read straight from the layer;
// the presentation is only passed along. The two empty functions are why drawLayerBody tests its
// callbacks before calling them.
void Compositor::drawLayer(const Layer& layer, const Presentation& presentation)
{
    double opacity = layer.opacity();
    if (layer.isHidden() || opacity <= 0)
        return;
    Rect frame = layer.frame();
    m_canvas.save();
    m_canvas.translate(frame.x(), frame.y());
    if (m_canvas.transformAboutCentre(layer.affineTransform(), frame.size)) {
        bool grouped = opacity < 1;
        if (grouped)
            m_canvas.beginGroup();
        drawLayerBody(layer, frame.size, layer.backgroundColor(), presentation, {}, {});
        if (grouped)
            m_canvas.paint(m_canvas.endGroup(), opacity);
    }
    m_canvas.restore();
}

void Compositor::drawLayerBody(const Layer& layer, Size size, const Ref<Color>& background, const Presentation& presentation,
    const std::function<void()>& content, const std::function<void()>& subviews)
{
    const Ref<Layer>& mask = layer.mask();
    // This group opens before the save so that the clip below lies wholly inside it and is gone
    // when the mask is applied.
    if (mask)
        m_canvas.beginGroup();
    m_canvas.save();
    Rect bounds({}, size);
    double radius = layer.cornerRadius();
    if (layer.masksToBounds())
        m_canvas.clipRoundedRect(bounds, radius);
    if (background)
        m_canvas.fill(bounds, radius, *background);
    if (auto* gradient = dynamic_cast<const GradientLayer*>(&layer))
        m_canvas.fillLinearGradient(bounds, radius, gradient->colors(), gradient->locations(), gradient->startPoint(), gradient->endPoint());
    if (layer.contents())
        m_canvas.drawImage(*layer.contents(), bounds);
    if (content)
        content();
    // Sublayers and the mask sit in the layer's bounds coordinates, as subviews do.
    Point origin = layer.bounds().origin;
    m_canvas.save();
    m_canvas.translate(-origin.x, -origin.y);
    for (auto& sublayer : layer.sublayers())
        drawLayer(*sublayer, presentation);
    m_canvas.restore();
    if (subviews)
        subviews();
    // Drawn after the subviews so that they can't cover the border, yet still under the clip when
    // the layer has one.
    if (layer.borderColor())
        m_canvas.strokeInside(bounds, radius, layer.borderWidth(), *layer.borderColor());
    m_canvas.restore();
    if (mask) {
        CairoPattern masked = m_canvas.endGroup();
        m_canvas.beginGroup();
        // Needs no save of its own, since ending the group undoes the translation. A mask that is
        // hidden or has no opacity draws nothing here, which leaves no coverage and makes the
        // whole layer vanish.
        m_canvas.translate(-origin.x, -origin.y);
        drawLayer(*mask, presentation);
        CairoPattern coverage = m_canvas.endGroup();
        m_canvas.paintMasked(masked, coverage);
    }
}

void Compositor::drawContent(View& view, Size size, const Presentation& presentation)
{
    if (auto* imageView = dynamic_cast<ImageView*>(&view))
        drawImageView(*imageView, size, presentation);
    else if (auto* label = dynamic_cast<Label*>(&view))
        drawLabel(*label, size, presentation);
    else if (auto* button = dynamic_cast<Button*>(&view))
        drawButton(*button, size, presentation);
}

void Compositor::drawImageView(const ImageView& view, Size size, const Presentation& presentation)
{
    Ref<Image> image = presentation.image(view);
    if (!image)
        return;
    Rect placed = ContentMode::contentRect(view.contentMode(), image->size(), Rect({}, size));
    // Template images give only their shape, filled with the tint; without a tint, drawImage falls
    // back to the image's own colours.
    if (image->renderingMode() == Image::RenderingMode::AlwaysTemplate) {
        Ref<Color> tint = presentation.tintColor(view);
        m_canvas.drawImage(*image, placed, tint.get());
    } else {
        m_canvas.drawImage(*image, placed);
    }
}

void Compositor::drawLabel(const Label& label, Size size, const Presentation& presentation)
{
    // The lines stand together in the middle of the label, each cut to
    // its width when it is too wide.
    const Font& font = *label.font();
    auto lines = label.linesFor(presentation.text(label), size.width);
    // A single line gets the full height and is centred by drawText. Several lines are centred as
    // a block: three of height 20 in a label 100 high start at 20, 40 and 60. A block taller than
    // the label has a negative top and overflows equally above and below.
    double lineHeight = lines.size() == 1 ? size.height : font.lineHeight();
    double top = lines.size() == 1 ? 0 : (size.height - lineHeight * double(lines.size())) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        m_canvas.drawText(lines[i], font, *presentation.textColor(label), { 0, top + lineHeight * double(i), size.width, lineHeight }, label.textAlignment());
}

void Compositor::drawButton(const Button& button, Size size, const Presentation& presentation)
{
    long state = button.state();
    Rect bounds({}, size);
    Ref<Color> tint = presentation.tintColor(button);
    auto draw = [&](const Image& image, Rect rect) {
        m_canvas.drawImage(image, rect, button.drawsTinted(image) ? tint.get() : nullptr);
    };
    if (auto background = button.backgroundImageForState(state))
        draw(*background, bounds);

    Ref<Image> image = button.imageForState(state);
    Size imageSize = image ? image->size() : Size();
    // An image larger than the button shrinks to fit, keeping its shape.
    if (imageSize.width > size.width || imageSize.height > size.height) {
        // From here on the fitted size stands for the image, so the title's room and the centring
        // below both follow the shrunken picture.
        Rect fitted = ContentMode::contentRect(ContentMode::ScaleAspectFit, imageSize, bounds);
        imageSize = fitted.size;
    }
    auto title = button.titleForState(state);
    const Font& font = *button.titleFont();
    // The title gets at most the width the image leaves, never less than 0. In a button 100 wide
    // with an image of 30, a title of 40 gives a left edge of 15 and starts at 45; one of 90 is
    // cut to 70 and the left edge is 0.
    double titleWidth = title ? std::min(font.widthOf(title->text()), std::max(0.0, size.width - imageSize.width)) : 0;
    double left = (size.width - imageSize.width - titleWidth) / 2;
    if (image)
        draw(*image, { left, (size.height - imageSize.height) / 2, imageSize.width, imageSize.height });
    if (title) {
        Ref<Color> color = button.titleColorForState(state);
        // Without a colour set for the state, a System button's title takes the tint and other
        // types use white.
        if (!color)
            color = button.buttonType() == Button::Type::System ? tint : Color::white();
        // The box is already as wide as the title, so left alignment is enough, and the full
        // height lets drawText centre it vertically.
        m_canvas.drawText(title->text(), font, *color, { left + imageSize.width, 0, titleWidth, size.height }, 0);
    }
}

}
