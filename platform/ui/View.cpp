/*
 * Implements the view tree: geometry, parent and child links, appearance, layout, hit testing and
 * gesture recognisers, much of it also reachable as messages. A parent owns its subviews through
 * references while a child points back with a plain pointer, so code that edits the list must keep
 * both in step. Several setters report the old value to ViewAnimation before they write, and a
 * change of size marks layout and resizes children. Layout, hit testing and autoresizing go
 * through message dispatch so that overrides at that level are honoured.
 */
#include "platform/ui/View.h"

#include "platform/foundation/Array.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/FiniteGeometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/KeyValueObserving.h"
#include "platform/ui/Layer.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

static Id arrayOf(const auto& items)
{
    return Array::make(std::vector<Id>(items.begin(), items.end()));
}

static void defineGeometryMethods(Class* c)
{
    c->setMethod("initWithFrame:", method<Id(Id, Rect)>([](Id self, Rect frame) {
        if (auto view = cast<View>(self))
            view->setFrame(frame);
        return self;
    }));
    // Through dispatch, so a subclass's initWithFrame: runs for a plain init.
    c->setMethod("init", method<Id(Id)>([](Id self) { return send<Id>(self, "initWithFrame:", Rect()); }));
    c->setMethod("frame", getter<&View::frame>());
    c->setMethod("setFrame:", setter<&View::setFrame>());
    c->setMethod("bounds", getter<&View::bounds>());
    c->setMethod("setBounds:", setter<&View::setBounds>());
    c->setMethod("center", getter<&View::center>());
    c->setMethod("setCenter:", setter<&View::setCenter>());
    c->setMethod("transform", getter<&View::transform>());
    c->setMethod("setTransform:", setter<&View::setTransform>());
    c->setMethod("convertPoint:toView:", method<Point(Id, Point, Id)>([](Id self, Point point, Id view) {
        auto source = cast<View>(self);
        return source ? source->convertPointToView(point, cast<View>(view).get()) : Point();
    }));
    c->setMethod("convertPoint:fromView:", method<Point(Id, Point, Id)>([](Id self, Point point, Id view) {
        auto target = cast<View>(self);
        return target ? target->convertPointFromView(point, cast<View>(view).get()) : Point();
    }));
    c->setMethod("convertRect:toView:", method<Rect(Id, Rect, Id)>([](Id self, Rect rect, Id view) {
        auto source = cast<View>(self);
        return source ? source->convertRectToView(rect, cast<View>(view).get()) : Rect();
    }));
    c->setMethod("convertRect:fromView:", method<Rect(Id, Rect, Id)>([](Id self, Rect rect, Id view) {
        auto target = cast<View>(self);
        return target ? target->convertRectFromView(rect, cast<View>(view).get()) : Rect();
    }));
    c->setMethod("pointInside:withEvent:", method<bool(Id, Point, Id)>([](Id self, Point point, Id) {
        auto view = cast<View>(self);
        return view && view->pointInside(point);
    }));
    c->setMethod("hitTest:withEvent:", method<Id(Id, Point, Id)>([](Id self, Point point, Id) {
        auto view = cast<View>(self);
        return view ? Id(view->hitTest(point)) : Id();
    }));
}

static void defineHierarchyMethods(Class* c)
{
    c->setMethod("superview", getter<&View::superview>());
    c->setMethod("subviews", method<Id(Id)>([](Id self) {
        auto view = cast<View>(self);
        return view ? arrayOf(view->subviews()) : Id();
    }));
    c->setMethod("window", getter<&View::window>());
    c->setMethod("addSubview:", setter<&View::addSubview>());
    c->setMethod("insertSubview:atIndex:", method<void(Id, Id, long)>([](Id self, Id subview, long index) {
        if (auto view = cast<View>(self))
            view->insertSubviewAtIndex(cast<View>(subview), index);
    }));
    c->setMethod("insertSubview:belowSubview:", method<void(Id, Id, Id)>([](Id self, Id subview, Id sibling) {
        if (auto view = cast<View>(self))
            view->insertSubviewBelow(cast<View>(subview), cast<View>(sibling).get());
    }));
    c->setMethod("insertSubview:aboveSubview:", method<void(Id, Id, Id)>([](Id self, Id subview, Id sibling) {
        if (auto view = cast<View>(self))
            view->insertSubviewAbove(cast<View>(subview), cast<View>(sibling).get());
    }));
    c->setMethod("removeFromSuperview", command<&View::removeFromSuperview>());
    c->setMethod("bringSubviewToFront:", method<void(Id, Id)>([](Id self, Id subview) {
        if (auto view = cast<View>(self))
            view->bringSubviewToFront(cast<View>(subview).get());
    }));
    c->setMethod("sendSubviewToBack:", method<void(Id, Id)>([](Id self, Id subview) {
        if (auto view = cast<View>(self))
            view->sendSubviewToBack(cast<View>(subview).get());
    }));
    c->setMethod("isDescendantOfView:", method<bool(Id, Id)>([](Id self, Id other) {
        auto view = cast<View>(self);
        auto ancestor = cast<View>(other);
        return view && ancestor && view->isDescendantOfView(ancestor.get());
    }));
    c->setMethod("gestureRecognizers", method<Id(Id)>([](Id self) {
        auto view = cast<View>(self);
        return view ? arrayOf(view->gestureRecognizers()) : Id();
    }));
    c->setMethod("addGestureRecognizer:", setter<&View::addGestureRecognizer>());
    c->setMethod("removeGestureRecognizer:", method<void(Id, Id)>([](Id self, Id recognizer) {
        if (auto view = cast<View>(self))
            view->removeGestureRecognizer(cast<GestureRecognizer>(recognizer).get());
    }));
}

static void defineAppearanceMethods(Class* c)
{
    c->setMethod("isHidden", getter<&View::isHidden>());
    c->setMethod("hidden", getter<&View::isHidden>());
    c->setMethod("setHidden:", setter<&View::setHidden>());
    c->setMethod("alpha", getter<&View::alpha>());
    c->setMethod("setAlpha:", setter<&View::setAlpha>());
    c->setMethod("backgroundColor", getter<&View::backgroundColor>());
    c->setMethod("setBackgroundColor:", setter<&View::setBackgroundColor>());
    c->setMethod("tintColor", getter<&View::tintColor>());
    c->setMethod("setTintColor:", setter<&View::setTintColor>());
    c->setMethod("autoresizingMask", getter<&View::autoresizingMask>());
    c->setMethod("setAutoresizingMask:", setter<&View::setAutoresizingMask>());
    c->setMethod("contentMode", getter<&View::contentMode>());
    c->setMethod("setContentMode:", setter<&View::setContentMode>());
    c->setMethod("clipsToBounds", getter<&View::clipsToBounds>());
    c->setMethod("setClipsToBounds:", setter<&View::setClipsToBounds>());
    c->setMethod("isUserInteractionEnabled", getter<&View::isUserInteractionEnabled>());
    c->setMethod("setUserInteractionEnabled:", setter<&View::setUserInteractionEnabled>());
    c->setMethod("tag", getter<&View::tag>());
    c->setMethod("setTag:", setter<&View::setTag>());
    c->setMethod("layer", method<Id(Id)>([](Id self) {
        auto view = cast<View>(self);
        return view ? Id::retain(&view->layer()) : Id();
    }));
}

static void defineLayoutMethods(Class* c)
{
    c->setMethod("setNeedsLayout", command<&View::setNeedsLayout>());
    c->setMethod("layoutIfNeeded", command<&View::layoutIfNeeded>());
    c->setMethod("layoutSubviews", command<&View::layoutSubviews>());
    c->setMethod("sizeThatFits:", method<Size(Id, Size)>([](Id self, Size size) {
        auto view = cast<View>(self);
        return view ? view->sizeThatFits(size) : Size();
    }));
    c->setMethod("sizeToFit", command<&View::sizeToFit>());
}

static void defineAnimationMethods(Class* meta)
{
    // These are class methods, so they are set on the metaclass, and the receiver is ignored.
    meta->setMethod("animateWithDuration:animations:", method<void(Id, double, std::function<void()>)>([](Id, double duration, std::function<void()> animations) {
        ViewAnimation::animate(duration, 0, animations, {});
    }));
    meta->setMethod("animateWithDuration:animations:completion:",
        method<void(Id, double, std::function<void()>, std::function<void(bool)>)>([](Id, double duration, std::function<void()> animations, std::function<void(bool)> completion) {
            ViewAnimation::animate(duration, 0, animations, std::move(completion));
        }));
    // The animation curve options do not change what is recorded: every
    // animation is drawn linearly.
    meta->setMethod("animateWithDuration:delay:options:animations:completion:",
        method<void(Id, double, double, long, std::function<void()>, std::function<void(bool)>)>([](Id, double duration, double delay, long, std::function<void()> animations, std::function<void(bool)> completion) {
            ViewAnimation::animate(duration, delay, animations, std::move(completion));
        }));
    meta->setMethod("transitionWithView:duration:options:animations:completion:",
        method<void(Id, Id, double, long, std::function<void()>, std::function<void(bool)>)>([](Id, Id target, double duration, long options, std::function<void()> animations, std::function<void(bool)> completion) {
            if (auto view = cast<View>(target)) {
                ViewAnimation::transition(*view, duration, options, animations, std::move(completion));
                return;
            }
            // A nil view still runs the body, unanimated.
            if (animations)
                animations();
            if (completion)
                completion(true);
        }));
}

Class* View::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIView", rootClass(), [](Class* cls) { return Id(makeOfClass<View>(cls)); });
        installKeyValueObserving();
        defineGeometryMethods(c);
        defineHierarchyMethods(c);
        defineAppearanceMethods(c);
        defineLayoutMethods(c);
        defineAnimationMethods(c->metaclass());
        return c;
    }();
    return cls;
}

Ref<View> View::create(Rect frame)
{
    auto view = make<View>();
    view->setFrame(frame);
    return view;
}

View::View()
    : m_layer(Layer::create())
{
    m_layer->m_view = this;
}

// Subviews, recognisers and the layer can outlive the view through other references, so their back
// pointers are cleared before the members go.
View::~View()
{
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
    for (auto& recognizer : m_gestureRecognizers)
        recognizer->m_view = nullptr;
    m_layer->m_view = nullptr;
}

// No frame is stored: it is split into m_origin, in the superview's coordinates, and the size of
// m_bounds. The bounds origin stays as it was.
void View::setFrame(Rect frame)
{
    frame = FiniteGeometry::upright(frame);
    Rect old = this->frame();
    if (frame == old)
        return;
    ViewAnimation::willChange(*this, AnimatableProperty::Frame, old);
    m_origin = frame.origin;
    m_bounds.size = frame.size;
    // The new size must already be in m_bounds, because the children are resized from the old size
    // to that one. A mere move skips this.
    if (frame.size != old.size)
        boundsSizeChanged(old.size);
}

// A new bounds origin alone only shifts the coordinates that subviews are placed in; the frame
// stays put, and no layout is requested.
void View::setBounds(Rect bounds)
{
    bounds = FiniteGeometry::upright(bounds);
    if (bounds == m_bounds)
        return;
    Size oldSize = m_bounds.size;
    // Going from width 100 at x 10 to width 60 moves x by 20 to 30, and the centre stays at 60.
    if (bounds.size != oldSize) {
        ViewAnimation::willChange(*this, AnimatableProperty::Frame, frame());
        // The centre stays where it is, as the frame grows or shrinks around it.
        m_origin.x += (oldSize.width - bounds.size.width) / 2;
        m_origin.y += (oldSize.height - bounds.size.height) / 2;
    }
    m_bounds = bounds;
    if (bounds.size != oldSize)
        boundsSizeChanged(oldSize);
}

void View::setCenter(Point center)
{
    center = FiniteGeometry::finite(center);
    setFrame({ center.x - m_bounds.size.width / 2, center.y - m_bounds.size.height / 2, m_bounds.size.width, m_bounds.size.height });
}

AffineTransform View::transform() const
{
    return m_layer->affineTransform();
}

void View::setTransform(AffineTransform transform)
{
    m_layer->setAffineTransform(transform);
}

void View::boundsSizeChanged(Size oldSize)
{
    setNeedsLayout();
    // A copy, because setFrame: is dispatched and an override may add or remove subviews during
    // the loop.
    auto subviews = m_subviews;
    for (auto& subview : subviews) {
        long mask = subview->autoresizingMask();
        if (!mask)
            continue;
        Rect resized = Autoresizing::resizedFrame(subview->frame(), mask, oldSize, m_bounds.size);
        // Unless overridden, setFrame: brings a resized child back to this method, so the change
        // works its way down the tree, stopping where a mask is 0 or a size stays the same.
        if (resized != subview->frame())
            send(subview, "setFrame:", resized);
    }
}

void View::addSubview(Ref<View> view)
{
    // For a view already in this list the index is one too high once it is detached; the clamp in
    // insertSubviewAtIndex then puts it at the end, in front.
    insertSubviewAtIndex(std::move(view), long(m_subviews.size()));
}

void View::insertSubviewAtIndex(Ref<View> view, long index)
{
    // isDescendantOfView counts the view itself, so this turns away both adding a view to itself
    // and adding one of its ancestors. Either would close a loop that the walks up m_superview
    // would never leave.
    if (!view || isDescendantOfView(view.get()))
        return;
    // Within the same parent only the list entry goes; a view from elsewhere leaves its old parent
    // fully. The view parameter keeps it alive in between.
    if (view->m_superview == this)
        detachSubview(view.get());
    else
        view->removeFromSuperview();
    index = std::clamp(index, 0L, long(m_subviews.size()));
    view->m_superview = this;
    view->setNeedsLayout();
    m_subviews.insert(m_subviews.begin() + index, std::move(view));
    setNeedsLayout();
}

static long indexOf(const std::vector<Ref<View>>& views, const View* view)
{
    auto found = std::find_if(views.begin(), views.end(), [view](const Ref<View>& candidate) { return candidate.get() == view; });
    return found == views.end() ? -1 : long(found - views.begin());
}

void View::insertSubviewBelow(Ref<View> view, const View* sibling)
{
    if (!view || !sibling || sibling->m_superview != this || sibling == view.get()) {
        addSubview(std::move(view));
        return;
    }
    // Taken out first, because that shifts the sibling. Putting A below C in [A, B, C] leaves [B,
    // C], finds C at 1 and gives [B, A, C]; the index from before, 2, would put A in front of C.
    if (view->m_superview == this)
        detachSubview(view.get());
    insertSubviewAtIndex(std::move(view), indexOf(m_subviews, sibling));
}

void View::insertSubviewAbove(Ref<View> view, const View* sibling)
{
    if (!view || !sibling || sibling->m_superview != this || sibling == view.get()) {
        addSubview(std::move(view));
        return;
    }
    if (view->m_superview == this)
        detachSubview(view.get());
    insertSubviewAtIndex(std::move(view), indexOf(m_subviews, sibling) + 1);
}

// Removes only the list's reference and leaves m_superview as it is. The caller must set or clear
// that pointer and hold a reference of its own, since this one may be the last.
void View::detachSubview(const View* view)
{
    long index = indexOf(m_subviews, view);
    if (index >= 0)
        m_subviews.erase(m_subviews.begin() + index);
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    // The parent's list may hold the last reference; without this one the view could be destroyed
    // before m_superview is cleared below.
    auto protect = Ref<View>::retain(this);
    m_superview->setNeedsLayout();
    m_superview->detachSubview(this);
    m_superview = nullptr;
}

void View::bringSubviewToFront(const View* view)
{
    long index = indexOf(m_subviews, view);
    if (index < 0)
        return;
    // A second reference keeps the view alive across the erase. The end of the list is the front,
    // where hitTest looks first.
    auto moved = m_subviews[index];
    m_subviews.erase(m_subviews.begin() + index);
    m_subviews.push_back(std::move(moved));
}

void View::sendSubviewToBack(const View* view)
{
    long index = indexOf(m_subviews, view);
    if (index < 0)
        return;
    auto moved = m_subviews[index];
    m_subviews.erase(m_subviews.begin() + index);
    m_subviews.insert(m_subviews.begin(), std::move(moved));
}

// A view counts as its own descendant, and a null ancestor gives false.
bool View::isDescendantOfView(const View* ancestor) const
{
    for (const View* view = this; view; view = view->m_superview) {
        if (view == ancestor)
            return true;
    }
    return false;
}

Window* View::window() const
{
    const View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    ViewAnimation::willChange(*this, AnimatableProperty::Hidden, m_hidden);
    m_hidden = hidden;
}

void View::setAlpha(double alpha)
{
    // NaN would pass through the clamp and compare unequal to everything, itself included, so it
    // is dropped here.
    if (std::isnan(alpha))
        return;
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    ViewAnimation::willChange(*this, AnimatableProperty::Alpha, m_alpha);
    m_alpha = alpha;
}

void View::setBackgroundColor(Ref<Color> color)
{
    ViewAnimation::willChange(*this, AnimatableProperty::BackgroundColor, m_backgroundColor);
    m_backgroundColor = std::move(color);
}

Ref<Color> View::defaultTintColor()
{
    return Color::rgba(0, 0.478, 1, 1);
}

Ref<Color> View::tintColor() const
{
    // The nearest colour set on the way up wins, so a view without its own follows its ancestors,
    // and a change there shows without any copying.
    for (const View* view = this; view; view = view->m_superview) {
        if (view->m_tintColor)
            return view->m_tintColor;
    }
    return defaultTintColor();
}

void View::setTintColor(Ref<Color> color)
{
    // The view's own colour is reported, null while it inherits, and setting null goes back to
    // inheriting.
    ViewAnimation::willChange(*this, AnimatableProperty::TintColor, m_tintColor);
    m_tintColor = std::move(color);
}

bool View::clipsToBounds() const
{
    return m_layer->masksToBounds();
}

void View::setClipsToBounds(bool clips)
{
    m_layer->setMasksToBounds(clips);
}

void View::layoutIfNeeded()
{
    auto protect = Ref<View>::retain(this);
    if (m_needsLayout) {
        // Cleared before the call so that a setNeedsLayout() made during layoutSubviews is kept
        // for the next pass instead of being wiped out.
        m_needsLayout = false;
        send(Id::retain(this), "layoutSubviews");
    }
    // A copy: layout may add, remove or reorder subviews.
    auto subviews = m_subviews;
    // Subviews are visited even if this view needed no layout, since one of them may be flagged on
    // its own. Going parent first lets them use the frames just set.
    for (auto& subview : subviews)
        subview->layoutIfNeeded();
}

void View::layoutSubviews()
{
}

Size View::sizeThatFits(Size) const
{
    return m_bounds.size;
}

void View::sizeToFit()
{
    // Asked through dispatch for an override's sake; the origin is kept, so the view grows or
    // shrinks from its top left corner.
    Size size = send<Size>(Id::retain(this), "sizeThatFits:", m_bounds.size);
    setFrame({ m_origin, size });
}

// Adds each level's place in its parent and takes off that level's bounds origin. A point (1, 1)
// in a top view at (10, 20) with bounds origin (0, 5) becomes (11, 16). The top view's own origin
// is included, so the result lies in the space around it, not in its bounds.
Point View::convertPointToRoot(Point point) const
{
    for (const View* view = this; view; view = view->m_superview) {
        point.x += view->m_origin.x - view->m_bounds.origin.x;
        point.y += view->m_origin.y - view->m_bounds.origin.y;
    }
    return point;
}

Point View::convertPointToView(Point point, const View* view) const
{
    Point inRoot = convertPointToRoot(FiniteGeometry::finite(point));
    if (!view)
        return inRoot;
    // Every step is a shift, so the other view's (0, 0) mapped the same way gives the amount to
    // take off. Both views must be in one tree for the common space to mean the same.
    Point origin = view->convertPointToRoot({});
    return { inRoot.x - origin.x, inRoot.y - origin.y };
}

Point View::convertPointFromView(Point point, const View* view) const
{
    Point inRoot = view ? view->convertPointToRoot(FiniteGeometry::finite(point)) : FiniteGeometry::finite(point);
    // The reverse route: up from the other view, then down into this one by subtracting where its
    // own (0, 0) lands.
    Point origin = convertPointToRoot({});
    return { inRoot.x - origin.x, inRoot.y - origin.y };
}

Rect View::convertRectToView(Rect rect, const View* view) const
{
    rect = FiniteGeometry::upright(rect);
    return { convertPointToView(rect.origin, view), rect.size };
}

Rect View::convertRectFromView(Rect rect, const View* view) const
{
    rect = FiniteGeometry::upright(rect);
    return { convertPointFromView(rect.origin, view), rect.size };
}

bool View::pointInside(Point point) const
{
    // Left and top edges are in, right and bottom out: with x from 0 to 100, 0 hits and 100 does
    // not, so neighbours sharing an edge never both claim a point. An empty view contains none.
    return point.x >= m_bounds.minX() && point.x < m_bounds.maxX() && point.y >= m_bounds.minY() && point.y < m_bounds.maxY();
}

Ref<View> View::hitTest(Point point)
{
    // An alpha of exactly 0.01 can still be hit. A refusal here or in the next test covers the
    // whole subtree, so a child reaching beyond this view's bounds is not found there.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01)
        return nullptr;
    if (!send<bool>(Id::retain(this), "pointInside:withEvent:", point, Id()))
        return nullptr;
    // A copy again, as overrides run inside the loop. It goes from the last subview, the
    // frontmost, and the first hit wins.
    auto subviews = m_subviews;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        Ref<View>& subview = *it;
        Point inSubview = subview->convertPointFromView(point, this);
        if (auto hit = cast<View>(send<Id>(subview, "hitTest:withEvent:", inSubview, Id())))
            return hit;
    }
    return Ref<View>::retain(this);
}

void View::addGestureRecognizer(Ref<GestureRecognizer> recognizer)
{
    if (!recognizer || recognizer->m_view == this)
        return;
    // A recogniser belongs to one view at a time. The parameter holds a reference, so removal from
    // the old view cannot destroy it.
    if (recognizer->m_view)
        recognizer->m_view->removeGestureRecognizer(recognizer.get());
    recognizer->m_view = this;
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer)
{
    if (!recognizer || recognizer->m_view != this)
        return;
    // Only a plain pointer came in, and the list may own the last reference; this keeps the object
    // valid while the list is being searched and changed.
    auto protect = Ref<GestureRecognizer>::retain(recognizer);
    recognizer->m_view = nullptr;
    std::erase_if(m_gestureRecognizers, [recognizer](const Ref<GestureRecognizer>& candidate) { return candidate.get() == recognizer; });
}

// Runs staticClass() during static initialisation, so the class is defined even if nothing else
// calls it.
[[maybe_unused]] static Class* const registered = View::staticClass();

}
