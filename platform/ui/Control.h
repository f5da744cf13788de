#pragma once

#include "platform/ui/View.h"
#include "platform/ui/WeakReference.h"

#include <string>
#include <vector>

namespace platform {

// The platform's control events.
namespace ControlEvent {
enum : long {
    TouchDown = 1L << 0,
    TouchDownRepeat = 1L << 1,
    TouchDragInside = 1L << 2,
    TouchDragOutside = 1L << 3,
    TouchUpInside = 1L << 6,
    TouchUpOutside = 1L << 7,
    TouchCancel = 1L << 8,
    ValueChanged = 1L << 12,
    AllEvents = 0xffffffffL,
};
}

// The platform's control states; a control's state is a combination.
namespace ControlState {
enum : long {
    Normal = 0,
    Highlighted = 1,
    Disabled = 2,
    Selected = 4,
};
}

// "UIControl": a view with target–action. Targets are held weakly (a target
// that has gone is skipped). An action "name:" receives the control, an
// action "name:forEvent:" the control and a nil event, an action without a
// colon nothing; a target that does not answer its action raises, as a
// programming error does on the device.
class Control : public View {
public:
    static Class* staticClass();

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    long state() const;

    // Adding the same target and action again only adds the events. A nil
    // target (the responder chain on the device, which this platform has
    // not) adds nothing.
    void addTarget(const Id& target, const std::string& action, long events);
    // A nil target stands for every target, an empty action for every action.
    void removeTarget(const Id& target, const std::string& action, long events);
    std::vector<Id> allTargets() const;
    void sendActionsForControlEvents(long events);

protected:
    friend class Construction;
    Control() = default;

private:
    struct TargetAction {
        WeakReference<Object> target;
        std::string action;
        long events;
    };

    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    std::vector<TargetAction> m_targetActions;
};

}
