/*
 * Shows a background view through a glyph-shaped layer mask. The glyph and the background are set
 * independently and in either order; layoutSubviews then fits the mask to the bounds and centres
 * the background. The background is kept in a named instance variable, so the getter, the setter
 * and layout all look it up there.
 */
#include "hosts/springboard/GrabberView.h"

#include "hosts/shared/HostClass.h"
#include "platform/ui/Layer.h"
#include "platform/runtime/MethodBinding.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

namespace {
const Ivar* backgroundViewIvar;
}

Class* GrabberView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<GrabberView>("SBLockScreenGrabberView", View::staticClass());
        backgroundViewIvar = hosts::addHostIvar(c, "_backgroundView");
        c->setMethod("backgroundView", getter<&GrabberView::backgroundView>());
        c->setMethod("setBackgroundView:", setter<&GrabberView::setBackgroundView>());
        return c;
    }();
    return cls;
}

GrabberView::GrabberView()
{
    staticClass();
}

// Each call makes a new mask layer in place of the last one. It is sized at once to the current
// bounds, and layoutSubviews keeps it fitted when they change.
void GrabberView::setGlyph(Ref<Image> glyph)
{
    auto mask = Layer::create();
    mask->setContents(std::move(glyph));
    mask->setFrame(bounds());
    layer().setMask(mask);
    setNeedsLayout();
}

Ref<View> GrabberView::backgroundView() const
{
    return hosts::ivarObject<View>(*this, backgroundViewIvar);
}

void GrabberView::setBackgroundView(Ref<View> view)
{
    // Setting the same view again must not take it out of the hierarchy, so only a different old
    // view is removed.
    if (auto old = backgroundView(); old && old != view)
        old->removeFromSuperview();
    hosts::setIvarObject(*this, backgroundViewIvar, view);
    if (view) {
        insertSubviewAtIndex(view, 0);
        setNeedsLayout();
    }
}

void GrabberView::layoutSubviews()
{
    if (auto& mask = layer().mask())
        mask->setFrame(bounds());
    // A background larger than the grabber (the owner may give it the
    // screen's size) is centred on it, so that its middle shows through.
    if (auto background = backgroundView()) {
        Size size = background->bounds().size;
        // Keeps the background's own size and moves only its origin: a 320 by 568 view on a 36 by
        // 10 grabber goes to x -142, y -279.
        background->setFrame({ (bounds().width() - size.width) / 2, (bounds().height() - size.height) / 2, size.width, size.height });
    }
}

}
