#pragma once

#include "platform/ui/ViewAnimation.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class ImageView;
class Label;
class View;

// What a view tree looks like at a moment of the main run loop's clock:
// property values with their recorded animations applied, and the
// transitions running then. A presentation made with before() reads the
// values a transition replaced, to draw the look it is leaving.
class Presentation {
public:
    explicit Presentation(double time);

    double time() const { return m_time; }

    Rect frame(const View&) const;
    double alpha(const View&) const;
    bool isHidden(const View&) const;
    Ref<Color> backgroundColor(const View&) const;
    // Inherited as the model's tint is, from the presented tints above.
    Ref<Color> tintColor(const View&) const;
    // The highlighted image while highlighted and it has one.
    Ref<Image> image(const ImageView&) const;
    std::string text(const Label&) const;
    // Black when none is set.
    Ref<Color> textColor(const Label&) const;

    struct RunningTransition {
        const ViewTransition* transition;
        double progress; // 0 at the start, towards 1 at the end
    };
    // The view's transition when one is running at this moment (and this
    // presentation is not already drawing its old look).
    std::optional<RunningTransition> runningTransition(const View&) const;
    Presentation before(const ViewTransition&) const;

private:
    // The replaced value while drawing an old look, else the animated value
    // (`blend` gives it part-way through an animation).
    template<typename T, typename Mix>
    T value(const View&, AnimatableProperty, const T& model, Mix blend) const;
    template<typename T>
    T steppedValue(const View&, AnimatableProperty, const T& model) const;
    Ref<Color> ownTintColor(const View&) const;

    double m_time;
    std::vector<const ViewTransition*> m_before;
};

}
