/*
 * Defines the "UIControl" runtime class and implements its state bits and its target-action list.
 * Each entry in the list pairs a weakly held target and an action with a mask of events. Adding
 * merges masks, removing clears bits and drops entries left with none, and sending walks a copy of
 * the list and messages the targets whose mask overlaps the events sent. The state is computed
 * from three flags on demand, so it cannot disagree with them.
 */
#include "platform/ui/Control.h"

#include "platform/foundation/Array.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

Class* Control::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIControl", View::staticClass(), [](Class* cls) { return Id(makeOfClass<Control>(cls)); });
        c->setMethod("isEnabled", getter<&Control::isEnabled>());
        c->setMethod("setEnabled:", setter<&Control::setEnabled>());
        c->setMethod("isSelected", getter<&Control::isSelected>());
        c->setMethod("setSelected:", setter<&Control::setSelected>());
        c->setMethod("isHighlighted", getter<&Control::isHighlighted>());
        c->setMethod("setHighlighted:", setter<&Control::setHighlighted>());
        c->setMethod("state", getter<&Control::state>());
        c->setMethod("addTarget:action:forControlEvents:", method<void(Id, Id, std::string, long)>([](Id self, Id target, std::string action, long events) {
            if (auto control = cast<Control>(self))
                control->addTarget(target, action, events);
        }));
        c->setMethod("removeTarget:action:forControlEvents:", method<void(Id, Id, std::string, long)>([](Id self, Id target, std::string action, long events) {
            if (auto control = cast<Control>(self))
                control->removeTarget(target, action, events);
        }));
        c->setMethod("allTargets", method<Id(Id)>([](Id self) {
            auto control = cast<Control>(self);
            return control ? Id(Array::make(control->allTargets())) : Id();
        }));
        c->setMethod("sendActionsForControlEvents:", setter<&Control::sendActionsForControlEvents>());
        return c;
    }();
    return cls;
}

// Combines the flags into one number, which subclasses can use as a table key: highlighted and
// selected together give 1 | 4 = 5.
long Control::state() const
{
    long state = ControlState::Normal;
    if (m_highlighted)
        state |= ControlState::Highlighted;
    if (!m_enabled)
        state |= ControlState::Disabled;
    if (m_selected)
        state |= ControlState::Selected;
    return state;
}

void Control::addTarget(const Id& target, const std::string& action, long events)
{
    // An entry without events could never fire, and removeTarget() takes an empty mask as the sign
    // that an entry is finished.
    if (!target || action.empty() || !events)
        return;
    for (auto& entry : m_targetActions) {
        // Target and action together identify an entry, so one target may have several entries
        // with different actions.
        if (entry.action == action && entry.target.refersTo(target.get())) {
            entry.events |= events;
            return;
        }
    }
    m_targetActions.push_back({ WeakReference<Object>(target.get()), action, events });
}

void Control::removeTarget(const Id& target, const std::string& action, long events)
{
    for (auto& entry : m_targetActions) {
        // Only the given bits are cleared: an entry for TouchDown and TouchUpInside (1 + 64 = 65)
        // that loses 64 stays in the list with 1.
        if ((!target || entry.target.refersTo(target.get())) && (action.empty() || entry.action == action))
            entry.events &= ~events;
    }
    // Erased after the loop, so the list does not change while it is being walked.
    std::erase_if(m_targetActions, [](const TargetAction& entry) { return entry.events == 0; });
}

std::vector<Id> Control::allTargets() const
{
    std::vector<Id> targets;
    for (auto& entry : m_targetActions) {
        Id target = entry.target.get();
        // A target registered with several actions is listed once, at the place of its first
        // entry.
        if (target && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
    }
    return targets;
}

void Control::sendActionsForControlEvents(long events)
{
    // An action may drop the last outside reference to this control, which is still passed to the
    // targets that follow.
    auto protect = Ref<Control>::retain(this);
    // A copy: an action may add or remove targets.
    auto entries = m_targetActions;
    for (auto& entry : entries) {
        // An entry fires at most once per call, however many of its events match. Entries run in
        // the order they were added, and since they come from the copy, one removed by an earlier
        // action still fires this time, while one added waits for the next call.
        if (!(entry.events & events))
            continue;
        // Resolved just before sending, so a target that went away during an earlier action is
        // skipped.
        Id target = entry.target.get();
        if (!target)
            continue;
        size_t colons = std::count(entry.action.begin(), entry.action.end(), ':');
        if (colons == 0)
            send(target, entry.action);
        else if (colons == 1)
            send(target, entry.action, Id::retain(this));
        else
            send(target, entry.action, Id::retain(this), Id());
    }
}

[[maybe_unused]] static Class* const registered = Control::staticClass();

}
