/*
 * Plays taps and drags into a view tree without real input. Touch hit-tests once, when it is
 * built, and keeps the recognisers and control it found, so later phases reach those same targets
 * even if the tree changes or the finger leaves them. In each phase the recognisers are told
 * first, in the coordinates around the tree's root, and then the control gets its events. The free
 * functions make the coordinates finite and bound the counts, then drive began, moved and ended in
 * order.
 */
#include "platform/ui/TouchSimulator.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/FiniteGeometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform::TouchSimulator {

namespace {

// More taps or moves than anyone makes, so a mistaken count cannot hang a driver.
constexpr long maximumTouches = 1000;

// What one touch reaches, held for as long as it lasts.
class Touch {
public:
    Touch(View& root, Point location)
        : m_root(Ref<View>::retain(&root))
    {
        // Sent as a message so that a class's own hitTest:withEvent: has its say.
        auto hit = cast<View>(send<Id>(Id::retain(&root), "hitTest:withEvent:", location, Id()));
        for (View* view = hit.get(); view; view = view->superview()) {
            for (auto& recognizer : view->gestureRecognizers()) {
                if (recognizer->isEnabled())
                    m_recognizers.push_back(recognizer);
            }
            if (view == &root)
                break;
        }
        // Only the hit view itself can be the control; a control further up gets no events.
        m_control = cast<Control>(Id(hit));
        if (m_control && !m_control->isEnabled())
            m_control = nullptr;
    }

    void began(Point location, bool repeated)
    {
        Point inTree = m_root->convertPointToView(location, nullptr);
        for (auto& recognizer : m_recognizers)
            recognizer->touchBegan(inTree);
        if (!m_control)
            return;
        m_control->setHighlighted(true);
        m_control->sendActionsForControlEvents(repeated ? ControlEvent::TouchDown | ControlEvent::TouchDownRepeat : ControlEvent::TouchDown);
        follow(location);
    }

    void moved(Point location)
    {
        Point inTree = m_root->convertPointToView(location, nullptr);
        for (auto& recognizer : m_recognizers)
            recognizer->touchMoved(inTree);
        if (!m_control)
            return;
        m_control->sendActionsForControlEvents(isInsideControl(location) ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
        follow(location);
    }

    void ended(Point location)
    {
        Point inTree = m_root->convertPointToView(location, nullptr);
        for (auto& recognizer : m_recognizers)
            recognizer->touchEnded(inTree);
        if (!m_control)
            return;
        m_control->setHighlighted(false);
        m_control->sendActionsForControlEvents(isInsideControl(location) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    }

private:
    bool isInsideControl(Point location) const
    {
        return m_control->pointInside(m_control->convertPointFromView(location, m_root.get()));
    }

    void follow(Point location)
    {
        auto* slider = dynamic_cast<Slider*>(m_control.get());
        if (!slider)
            return;
        // The slider works in its own coordinates, and an unchanged value sends no ValueChanged.
        double value = slider->valueAtPoint(slider->convertPointFromView(location, m_root.get()));
        if (value == slider->value())
            return;
        slider->setValue(value);
        slider->sendActionsForControlEvents(ControlEvent::ValueChanged);
    }

    // Owning references, so a handler that takes views out of the tree cannot free them mid-touch.
    Ref<View> m_root;
    std::vector<Ref<GestureRecognizer>> m_recognizers;
    Ref<Control> m_control;
};

}

void tap(View& root, Point location, long count)
{
    location = FiniteGeometry::finite(location);
    // Zero or a negative count makes no taps. With 3, the second and third touch-downs also carry
    // TouchDownRepeat.
    count = std::min(count, maximumTouches);
    Touch touch(root, location);
    for (long i = 0; i < count; ++i) {
        touch.began(location, i > 0);
        touch.ended(location);
    }
}

void tapView(View& view, long count)
{
    View* root = &view;
    while (root->superview())
        root = root->superview();
    Rect bounds = view.bounds();
    tap(*root, view.convertPointToView({ bounds.midX(), bounds.midY() }, root), count);
}

void pan(View& root, Point from, Point to, long steps, double secondsPerMove)
{
    from = FiniteGeometry::finite(from);
    to = FiniteGeometry::finite(to);
    steps = std::clamp(steps, 1L, maximumTouches);
    Touch touch(root, from);
    touch.began(from, false);
    // Rejects NaN as well as infinity; the drag then runs without pauses.
    bool timed = secondsPerMove > 0 && std::isfinite(secondsPerMove);
    for (long step = 1; step <= steps; ++step) {
        if (timed)
            RunLoop::main().runFor(secondsPerMove);
        // From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100; the start was already
        // sent by began.
        double progress = double(step) / double(steps);
        touch.moved({ from.x + (to.x - from.x) * progress, from.y + (to.y - from.y) * progress });
    }
    // This extra pause makes 10 steps of 0.02 seconds last 0.22 in all.
    if (timed)
        RunLoop::main().runFor(secondsPerMove);
    touch.ended(to);
}

}
