/*
 * Records how view properties change while a body runs, so that old values can be blended into new
 * ones. Both entry points push a context onto a shared stack and run the body at once. Setters in
 * the body reach willChange, which reads the innermost context and files the old value with the
 * changed view's animations or the transitioning view's record. Completions are left to the main
 * run loop, even when there is no body.
 */
#include "platform/ui/ViewAnimation.h"

#include "platform/runtime/RunLoop.h"
#include "platform/ui/FiniteGeometry.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

// Null means nothing was recorded for the pair. The pointer leads into oldValues, so adding an
// entry can invalidate it.
const PropertyValue* ViewTransition::oldValue(uint64_t view, AnimatableProperty property) const
{
    for (auto& old : oldValues) {
        if (old.view == view && old.property == property)
            return &old.value;
    }
    return nullptr;
}

namespace ViewAnimation {

namespace {

// The animation or transition whose body is running; bodies may nest, and
// the innermost decides what a change means.
struct Context {
    double start;
    double duration;
    uint64_t batch;
    View* transitionView; // null for an animation; alive while its body runs
};

std::vector<Context>& contexts()
{
    static std::vector<Context> stack;
    return stack;
}

uint64_t nextBatch = 1;

// Pops the context even when a body raises.
class ContextScope {
public:
    explicit ContextScope(Context context) { contexts().push_back(context); }
    ~ContextScope() { contexts().pop_back(); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};

// Non-finite and negative times become 0, so no animation gets a negative length.
double usableSeconds(double seconds)
{
    return std::max(0.0, FiniteGeometry::finiteOr(seconds, 0));
}

void scheduleCompletion(double delay, std::function<void(bool)> completion)
{
    if (completion)
        RunLoop::main().schedule(delay, [completion = std::move(completion)] { completion(true); });
}

}

void animate(double duration, double delay, const std::function<void()>& body, std::function<void(bool)> completion)
{
    duration = usableSeconds(duration);
    delay = usableSeconds(delay);
    if (body) {
        ContextScope scope({ RunLoop::main().now() + delay, duration, nextBatch++, nullptr });
        body();
    }
    // With delay 0.5 and duration 1, the changes start at now + 0.5 and the completion is due
    // after 1.5 seconds.
    scheduleCompletion(delay + duration, std::move(completion));
}

void transition(View& view, double duration, long options, const std::function<void()>& body, std::function<void(bool)> completion)
{
    // The body may drop the last other reference to the view, and the context holds only a raw
    // pointer.
    auto protect = Ref<View>::retain(&view);
    duration = usableSeconds(duration);
    // For transitionCrossDissolve, 5 << 20, the shift and mask give 5, which is not 0.
    bool dissolves = ((options >> 20) & 7) != 0 && duration > 0;
    if (body) {
        if (dissolves) {
            view.m_transition = std::make_unique<ViewTransition>(ViewTransition { RunLoop::main().now(), duration, {} });
            ContextScope scope({ RunLoop::main().now(), duration, nextBatch++, &view });
            body();
        } else {
            // The body's changes must not join an animation around this call.
            ContextScope scope({ RunLoop::main().now(), 0, nextBatch++, nullptr });
            body();
        }
    }
    scheduleCompletion(duration, std::move(completion));
}

void willChange(View& view, AnimatableProperty property, PropertyValue oldValue)
{
    auto& animations = view.m_animations;
    auto existing = std::find_if(animations.begin(), animations.end(), [property](const PropertyAnimation& animation) { return animation.property == property; });
    const Context* context = contexts().empty() ? nullptr : &contexts().back();
    if (context && context->transitionView) {
        View* transitioning = context->transitionView;
        if (view.isDescendantOfView(transitioning) && transitioning->m_transition) {
            auto& record = *transitioning->m_transition;
            // The first old value wins: alpha going 1, 0.5, 0 in one body keeps 1.
            if (!record.oldValue(view.identity(), property))
                record.oldValues.push_back({ view.identity(), property, std::move(oldValue) });
        }
        // This also runs for a view outside the transitioning subtree, whose change is not
        // recorded and shows at once.
        if (existing != animations.end())
            animations.erase(existing);
        return;
    }
    if (!context || context->duration <= 0) {
        // A change outside an animation shows at once, ending any animation
        // of the property.
        if (existing != animations.end())
            animations.erase(existing);
        return;
    }
    // A second change in the same body keeps the first starting value.
    if (existing != animations.end() && existing->batch == context->batch)
        return;
    // An animation from another batch is replaced, and the new one starts from the value passed
    // in, not from a point part way.
    PropertyAnimation animation { property, std::move(oldValue), context->start, context->duration, context->batch };
    if (existing != animations.end())
        *existing = std::move(animation);
    else
        animations.push_back(std::move(animation));
}

}

}
