/*
 * Works out how a view looks at a given time from its model values, its recorded animations and
 * its transitions. The property readers share value(), which prefers a value replaced by a
 * transition in m_before, then a running animation, then the model. An animation records only
 * where it started; its end is the model's present value. before() gives a copy that looks further
 * back by one transition, and the presentation itself is not changed.
 */
#include "platform/ui/Presentation.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace platform {

namespace {

double mix(double from, double to, double progress)
{
    return from + (to - from) * progress;
}

Rect mix(const Rect& from, const Rect& to, double progress)
{
    return { mix(from.x(), to.x(), progress), mix(from.y(), to.y(), progress), mix(from.width(), to.width(), progress), mix(from.height(), to.height(), progress) };
}

// A missing colour stands in as `missing`; pattern colours cannot be mixed
// and switch at the start.
Ref<Color> mix(const Ref<Color>& from, const Ref<Color>& to, double progress, const Ref<Color>& missing)
{
    const Ref<Color>& a = from ? from : missing;
    const Ref<Color>& b = to ? to : missing;
    double r1, g1, b1, a1, r2, g2, b2, a2;
    // Without two colours that have components there is nothing to blend, so the answer is the
    // unmixed target, which may be null.
    if (!a || !b || !a->getRGBA(r1, g1, b1, a1) || !b->getRGBA(r2, g2, b2, a2))
        return to;
    return Color::rgba(mix(r1, r2, progress), mix(g1, g2, progress), mix(b1, b2, progress), mix(a1, a2, progress));
}

// A colour appearing from nothing fades in from its own clear version.
Ref<Color> clearVersion(const Ref<Color>& from, const Ref<Color>& to)
{
    // Going from opaque red to nothing, the missing end becomes red with alpha 0, so halfway gives
    // red at alpha 0.5 and the hue does not drift. With both ends missing the result is null.
    const Ref<Color>& present = from ? from : to;
    return present ? present->withAlpha(0) : Ref<Color>();
}

}

Presentation::Presentation(double time)
    : m_time(time)
{
}

template<typename T, typename Mix>
T Presentation::value(const View& view, AnimatableProperty property, const T& model, Mix blend) const
{
    // A replaced value wins over any animation of the same property, and the transition added
    // first is asked first.
    for (auto* transition : m_before) {
        if (auto* old = transition->oldValue(view.identity(), property))
            return std::get<T>(*old);
    }
    auto& animations = view.animations();
    auto animation = std::find_if(animations.begin(), animations.end(), [property](const PropertyAnimation& candidate) { return candidate.property == property; });
    // The end is exclusive. This also keeps a zero duration away from the division below: such an
    // animation gives its old value before the start and the model from then on.
    if (animation == animations.end() || m_time >= animation->start + animation->duration)
        return model;
    const T& from = std::get<T>(animation->from);
    // The model already holds the new value during a delay, so the old one has to be given here.
    if (m_time < animation->start)
        return from;
    // An animation starting at 2 and lasting 0.5 is a quarter through at time 2.125.
    return blend(from, model, (m_time - animation->start) / animation->duration);
}

template<typename T>
T Presentation::steppedValue(const View& view, AnimatableProperty property, const T& model) const
{
    // For values with no halfway state: they switch to the new value as soon as the animation
    // starts, not when it ends.
    return value(view, property, model, [](const T&, const T& to, double) { return to; });
}

Rect Presentation::frame(const View& view) const
{
    return value(view, AnimatableProperty::Frame, view.frame(), [](const Rect& from, const Rect& to, double progress) { return mix(from, to, progress); });
}

double Presentation::alpha(const View& view) const
{
    return value(view, AnimatableProperty::Alpha, view.alpha(), [](double from, double to, double progress) { return mix(from, to, progress); });
}

bool Presentation::isHidden(const View& view) const
{
    return steppedValue(view, AnimatableProperty::Hidden, view.isHidden());
}

Ref<Color> Presentation::backgroundColor(const View& view) const
{
    return value(view, AnimatableProperty::BackgroundColor, view.backgroundColor(), [](const Ref<Color>& from, const Ref<Color>& to, double progress) {
        return mix(from, to, progress, clearVersion(from, to));
    });
}

Ref<Color> Presentation::ownTintColor(const View& view) const
{
    // The superview's tint is the presented one and may itself be part-way through an animation.
    // The two tint methods call each other up the tree until there is no superview.
    return value(view, AnimatableProperty::TintColor, view.ownTintColor(), [this, &view](const Ref<Color>& from, const Ref<Color>& to, double progress) {
        // An unset tint is the inherited one, so that is where it moves from or to.
        Ref<Color> inherited = view.superview() ? tintColor(*view.superview()) : View::defaultTintColor();
        return mix(from, to, progress, inherited);
    });
}

Ref<Color> Presentation::tintColor(const View& view) const
{
    // A tint animating towards unset still gives a mixed colour, which stops the search at that
    // view; once the animation is over the search goes on to the ancestors.
    for (const View* ancestor = &view; ancestor; ancestor = ancestor->superview()) {
        if (auto own = ownTintColor(*ancestor))
            return own;
    }
    return View::defaultTintColor();
}

Ref<Image> Presentation::image(const ImageView& view) const
{
    if (view.isHighlighted() && view.highlightedImage())
        return view.highlightedImage();
    return steppedValue(view, AnimatableProperty::Image, view.image());
}

std::string Presentation::text(const Label& label) const
{
    return steppedValue(label, AnimatableProperty::Text, label.text());
}

Ref<Color> Presentation::textColor(const Label& label) const
{
    Ref<Color> color = steppedValue(label, AnimatableProperty::TextColor, label.textColor());
    // Applied to the result and not to the model value, because the old colour in an animation can
    // be unset as well.
    return color ? color : Color::black();
}

std::optional<Presentation::RunningTransition> Presentation::runningTransition(const View& view) const
{
    const ViewTransition* transition = view.transition();
    // The end is exclusive here too, so progress stays below 1 and a zero duration never reaches
    // the division.
    if (!transition || m_time < transition->start || m_time >= transition->start + transition->duration)
        return std::nullopt;
    // Drawing the old look would otherwise find the same transition running and start drawing it
    // again.
    if (std::find(m_before.begin(), m_before.end(), transition) != m_before.end())
        return std::nullopt;
    return RunningTransition { transition, (m_time - transition->start) / transition->duration };
}

Presentation Presentation::before(const ViewTransition& transition) const
{
    Presentation old = *this;
    // Only the address is kept, so the transition must outlive the returned presentation.
    old.m_before.push_back(&transition);
    return old;
}

}
