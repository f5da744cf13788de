#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/runtime/Object.h"
#include "platform/ui/WeakReference.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class View;

// "UIGestureRecognizer": watches the touches on its view (and the view's
// subviews) and sends its actions to its targets when it recognises its
// gesture. Targets are held weakly; an action "name:" receives the
// recogniser, an action without a colon nothing.
//
// A recogniser that must wait for another to fail (requireToFail) holds its
// recognition while the other is still deciding on the same touches, sends
// it when the other fails and drops it when the other recognises. One that
// is not watching these touches counts as failed.
//
// Touches come from TouchSimulator, in the coordinates of the root of the
// touched view's tree.
class GestureRecognizer : public Object {
public:
    enum class State : long {
        Possible = 0,
        Began = 1,
        Changed = 2,
        Ended = 3, // also: recognised, for a discrete gesture
        Cancelled = 4,
        Failed = 5,
    };

    static Class* staticClass();

    View* view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    void addTarget(const Id& target, const std::string& action);
    // A nil target stands for every target, an empty action for every action.
    void removeTarget(const Id& target, const std::string& action);
    void requireToFail(GestureRecognizer*);
    // The action of each target, in the order added (for the tree dump).
    std::vector<std::string> actions() const;
    // Where the touch is (or last was), in a view's coordinates; a null view
    // stands for the root.
    Point locationInView(const View*) const;

    void touchBegan(Point);
    void touchMoved(Point);
    void touchEnded(Point);

protected:
    GestureRecognizer() = default;

    virtual void began(Point) = 0;
    virtual void moved(Point) = 0;
    virtual void ended(Point) = 0;
    // Clears what a subclass keeps of the touches of one gesture.
    virtual void resetGesture() { }

    // For a discrete gesture State::Ended, for a continuous one State::Began:
    // entered at once, or once the recognisers this one waits for have failed.
    void recognize(State);
    // Changed, Ended or Cancelled after a continuous gesture began.
    void advance(State);
    void fail();
    bool isWaiting() const { return m_pending.has_value(); }
    bool isWatching() const { return m_watching; }
    Point touchLocation() const { return m_location; }

private:
    friend class View;

    enum class Dependencies { Clear, Undecided, Recognised };
    Dependencies dependencies() const;
    void enter(State);
    void failOtherUndecided();
    void notifyWaiters();
    void reset();
    void sendActions();

    struct TargetAction {
        WeakReference<Object> target;
        std::string action;
    };

    View* m_view = nullptr;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_watching = false;
    std::optional<State> m_pending;
    Point m_location;
    std::vector<TargetAction> m_targetActions;
    std::vector<WeakReference<GestureRecognizer>> m_requiredToFail;
    std::vector<WeakReference<GestureRecognizer>> m_waiters;
};

}
