#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class View;

// The view properties whose changes animations and transitions record.
enum class AnimatableProperty {
    Frame,
    Alpha,
    Hidden,
    BackgroundColor,
    TintColor,
    Image,
    Text,
    TextColor,
};

using PropertyValue = std::variant<Rect, double, bool, Ref<Color>, Ref<Image>, std::string>;

// A change made inside an animation body: the property goes from `from` to
// its current value during [start, start + duration] on the main run loop's
// clock. Frames, alphas and colours move linearly; the other properties show
// their new value from the start.
struct PropertyAnimation {
    AnimatableProperty property;
    PropertyValue from;
    double start;
    double duration;
    uint64_t batch;
};

// A cross-dissolve running on a view: the values that its body replaced
// anywhere in the view's subtree, so that the old look can be drawn until
// the transition ends.
// FIXME: subviews added or removed by the body are not remembered; the old
// look is drawn with the current subviews.
struct ViewTransition {
    struct OldValue {
        uint64_t view; // identity
        AnimatableProperty property;
        PropertyValue value;
    };

    double start;
    double duration;
    std::vector<OldValue> oldValues;

    const PropertyValue* oldValue(uint64_t view, AnimatableProperty) const;
};

namespace ViewAnimation {

// The transition option that asks for a cross-dissolve (the transition kind
// lives in bits 20 to 22 of the options).
constexpr long transitionCrossDissolve = 5L << 20;

// Runs `body` at once; the changes it makes are recorded as animations that
// start after `delay` and last `duration` seconds. `completion` (if any)
// runs with true from a run-loop timer when they end.
void animate(double duration, double delay, const std::function<void()>& body, std::function<void(bool)> completion);

// Runs `body` at once inside a transition of `view`: with any transition
// kind in the options (every kind is shown as a cross-dissolve) the view
// keeps its old look until the transition ends, blending into the new one;
// with none, the changes show at once. `completion` runs at the end.
void transition(View&, double duration, long options, const std::function<void()>& body, std::function<void(bool)> completion);

// Called by every setter of an animatable property before it changes it.
void willChange(View&, AnimatableProperty, PropertyValue oldValue);

}

}
