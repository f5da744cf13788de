#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/runtime/Object.h"
#include "platform/ui/AffineTransform.h"
#include "platform/ui/ViewAnimation.h"

#include <memory>
#include <vector>

namespace platform {

class GestureRecognizer;
class Layer;
class Window;

// "UIView": a rectangle in its superview with subviews drawn back to front.
//
// The frame is in the superview's coordinates; bounds are the view's own
// (origin 0 unless set; setting the frame's size sets the bounds size).
// Frames are kept finite and upright: non-finite numbers read as 0 and a
// negative width or height flips the rectangle onto the other side of its
// origin. When the bounds size changes, subviews with an autoresizing mask
// are resized (through "setFrame:", so hooks see it) and the view needs
// layout. The superview is a weak back-pointer, cleared when it dies.
//
// Every view has a layer (corner radius, border, mask, contents, sublayers,
// transform); the view's alpha, hidden flag, background colour and frame are
// its layer's opacity, hidden flag, background colour and frame, and
// clipsToBounds is its layer's masksToBounds.
//
// The setters here are the platform's own: code at a moment the system hooks
// sends the selector instead, so that replacements run.
class View : public Object {
public:
    static Class* staticClass();
    static Ref<View> create(Rect frame = {});

protected:
    friend class Construction;
    View();

public:
    ~View() override;

    Rect frame() const { return { m_origin, m_bounds.size }; }
    void setFrame(Rect);
    Rect bounds() const { return m_bounds; }
    void setBounds(Rect);
    Point center() const { return { m_origin.x + m_bounds.size.width / 2, m_origin.y + m_bounds.size.height / 2 }; }
    void setCenter(Point);
    AffineTransform transform() const;
    void setTransform(AffineTransform);

    View* superview() const { return m_superview; }
    const std::vector<Ref<View>>& subviews() const { return m_subviews; }
    // Adding a view that is already elsewhere moves it; adding the view
    // itself or one of its ancestors does nothing.
    void addSubview(Ref<View>);
    // The index is clamped to the subview range.
    void insertSubviewAtIndex(Ref<View>, long index);
    // With a sibling that is not a subview, these add on top.
    void insertSubviewBelow(Ref<View>, const View* sibling);
    void insertSubviewAbove(Ref<View>, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View*);
    void sendSubviewToBack(const View*);
    // True for the view itself too.
    bool isDescendantOfView(const View*) const;
    Window* window() const;

    bool isHidden() const { return m_hidden; }
    void setHidden(bool);
    double alpha() const { return m_alpha; }
    // Clamped to 0…1; NaN is ignored.
    void setAlpha(double);
    const Ref<Color>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Ref<Color>);
    // The view's own tint, else its superview's, else the platform's blue.
    Ref<Color> tintColor() const;
    const Ref<Color>& ownTintColor() const { return m_tintColor; }
    void setTintColor(Ref<Color>);
    static Ref<Color> defaultTintColor();
    long autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(long mask) { m_autoresizingMask = mask; }
    long contentMode() const { return m_contentMode; }
    void setContentMode(long mode) { m_contentMode = mode; }
    bool clipsToBounds() const;
    void setClipsToBounds(bool);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    Layer& layer() const { return *m_layer; }

    void setNeedsLayout() { m_needsLayout = true; }
    bool needsLayout() const { return m_needsLayout; }
    // Sends "layoutSubviews" (through dispatch, so overrides and hooks run)
    // to this view if it needs layout, then to its subviews that need it.
    void layoutIfNeeded();
    // The platform's own layout; the default does nothing.
    virtual void layoutSubviews();
    // The default keeps the current size.
    virtual Size sizeThatFits(Size) const;
    // Resizes to "sizeThatFits:" (through dispatch), keeping the origin.
    void sizeToFit();

    // A null view stands for the root of this view's tree (its window).
    // Transforms are not taken into account.
    Point convertPointToView(Point, const View*) const;
    Point convertPointFromView(Point, const View*) const;
    Rect convertRectToView(Rect, const View*) const;
    Rect convertRectFromView(Rect, const View*) const;

    bool pointInside(Point) const;
    // The deepest visible, interactive view under a point (in bounds
    // coordinates), asking subviews through "hitTest:withEvent:".
    Ref<View> hitTest(Point);

    const std::vector<Ref<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }
    void addGestureRecognizer(Ref<GestureRecognizer>);
    void removeGestureRecognizer(GestureRecognizer*);

    // What animations and transitions recorded on this view.
    const std::vector<PropertyAnimation>& animations() const { return m_animations; }
    const ViewTransition* transition() const { return m_transition.get(); }

private:
    friend void ViewAnimation::willChange(View&, AnimatableProperty, PropertyValue);
    friend void ViewAnimation::transition(View&, double, long, const std::function<void()>&, std::function<void(bool)>);

    void boundsSizeChanged(Size oldSize);
    void detachSubview(const View*);
    Point convertPointToRoot(Point) const;

    Point m_origin;
    Rect m_bounds;
    View* m_superview = nullptr;
    std::vector<Ref<View>> m_subviews;
    bool m_hidden = false;
    double m_alpha = 1;
    Ref<Color> m_backgroundColor;
    Ref<Color> m_tintColor;
    long m_autoresizingMask = 0;
    long m_contentMode = 0;
    bool m_userInteractionEnabled = true;
    long m_tag = 0;
    bool m_needsLayout = true;
    Ref<Layer> m_layer;
    std::vector<Ref<GestureRecognizer>> m_gestureRecognizers;
    std::vector<PropertyAnimation> m_animations;
    std::unique_ptr<ViewTransition> m_transition;
};

}
