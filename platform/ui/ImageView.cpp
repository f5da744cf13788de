/*
 * Registers the image view's class and keeps its image, sizing the view from the picture when it
 * is created with one. Both ways of creating it with an image end in setImage, which brackets the
 * change with an animation notice before and an observer notice after.
 */
#include "platform/ui/ImageView.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/KeyValueObserving.h"

namespace platform {

using namespace MethodBinding;

Class* ImageView::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIImageView", View::staticClass(), [](Class* cls) { return Id(makeOfClass<ImageView>(cls)); });
        c->setMethod("initWithImage:", method<Id(Id, Id)>([](Id self, Id image) {
            auto picture = cast<Image>(image);
            // Sent as a message, so a subclass's own initWithFrame: runs. The image is then set on
            // the object that came back, which need not be self.
            Id initialised = send<Id>(self, "initWithFrame:", Rect({}, picture ? picture->size() : Size()));
            if (auto view = cast<ImageView>(initialised))
                view->setImage(picture);
            return initialised;
        }));
        c->setMethod("image", getter<&ImageView::image>());
        c->setMethod("setImage:", setter<&ImageView::setImage>());
        c->setMethod("highlightedImage", getter<&ImageView::highlightedImage>());
        c->setMethod("setHighlightedImage:", setter<&ImageView::setHighlightedImage>());
        c->setMethod("isHighlighted", getter<&ImageView::isHighlighted>());
        c->setMethod("setHighlighted:", setter<&ImageView::setHighlighted>());
        return c;
    }();
    return cls;
}

Ref<ImageView> ImageView::create(Ref<Image> image)
{
    auto view = make<ImageView>();
    // The size must be read before the image is moved into setImage below.
    if (image)
        view->setFrame({ {}, image->size() });
    view->setImage(std::move(image));
    return view;
}

Ref<ImageView> ImageView::create(Rect frame)
{
    auto view = make<ImageView>();
    view->setFrame(frame);
    return view;
}

ImageView::ImageView()
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(Ref<Image> image)
{
    // Must come before the assignment, since it is given the old image; observers are told
    // afterwards and receive the new one.
    ViewAnimation::willChange(*this, AnimatableProperty::Image, m_image);
    m_image = std::move(image);
    didChangeValueForKey(*this, "image", Id(m_image));
}

Size ImageView::sizeThatFits(Size) const
{
    // The proposed size is ignored: the view never asks to be scaled to it.
    return m_image ? m_image->size() : bounds().size;
}

[[maybe_unused]] static Class* const registered = ImageView::staticClass();

}
