/*
 * Scrolls by moving the origin of the view's own bounds while keeping their size. The content
 * size, inset and paging flag are stored for callers to read and do not limit the offset here.
 */
#include "platform/ui/ScrollView.h"

#include "platform/runtime/Message.h"
#include "platform/ui/FiniteGeometry.h"
#include "platform/runtime/MethodBinding.h"

namespace platform {

using namespace MethodBinding;

Class* ScrollView::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIScrollView", View::staticClass(), [](Class* cls) { return Id(makeOfClass<ScrollView>(cls)); });
        c->setMethod("contentSize", getter<&ScrollView::contentSize>());
        c->setMethod("setContentSize:", setter<&ScrollView::setContentSize>());
        c->setMethod("contentOffset", getter<&ScrollView::contentOffset>());
        c->setMethod("setContentOffset:", setter<&ScrollView::setContentOffset>());
        // The animated flag is ignored: the offset changes at once.
        c->setMethod("setContentOffset:animated:", method<void(Id, Point, bool)>([](Id self, Point offset, bool) {
            if (auto view = cast<ScrollView>(self))
                view->setContentOffset(offset);
        }));
        c->setMethod("contentInset", getter<&ScrollView::contentInset>());
        c->setMethod("setContentInset:", setter<&ScrollView::setContentInset>());
        c->setMethod("isPagingEnabled", getter<&ScrollView::isPagingEnabled>());
        c->setMethod("setPagingEnabled:", setter<&ScrollView::setPagingEnabled>());
        return c;
    }();
    return cls;
}

Ref<ScrollView> ScrollView::create(Rect frame)
{
    auto view = make<ScrollView>();
    view->setFrame(frame);
    return view;
}

ScrollView::ScrollView()
{
    // Content reaches past the view's edges, and without clipping it would be drawn over
    // neighbouring views.
    setClipsToBounds(true);
}

void ScrollView::setContentOffset(Point offset)
{
    offset = FiniteGeometry::finite(offset);
    // A 320 by 480 view with offset (0, 100) gets bounds (0, 100, 320, 480), so a subview at y 100
    // shows at the top edge.
    setBounds({ offset, bounds().size });
}

void ScrollView::setContentInset(EdgeInsets insets)
{
    using FiniteGeometry::finiteOr;
    // Each edge is checked on its own, so one bad value becomes 0 and the other three are kept.
    m_contentInset = { finiteOr(insets.top, 0), finiteOr(insets.left, 0), finiteOr(insets.bottom, 0), finiteOr(insets.right, 0) };
}

[[maybe_unused]] static Class* const registered = ScrollView::staticClass();

}
