#pragma once

#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace tessaline::prefs::picker {

// What the map's and the slider's cursors share: a round back layer over
// the whole 28-point view and a round colour layer inset in it, touches
// passing through to the control below, and the grown look while the
// cursor is dragged.
class RoundCursor : public platform::View {
public:
    static constexpr double side = 28;

    const platform::Ref<platform::Color>& color() const { return m_color; }
    virtual void setColor(platform::Ref<platform::Color>);
    bool isEditing() const { return m_editing; }
    void setEditing(bool);

protected:
    RoundCursor();
    // The white look of the back layer, or the grey one that stays visible
    // on light colours.
    void setBackLook(bool grey);
    // What else changes when editing starts or stops, inside the animation.
    virtual void editingChanged(bool) { }

private:
    platform::Ref<platform::Layer> m_backLayer;
    platform::Ref<platform::Layer> m_colorLayer;
    platform::Ref<platform::Color> m_color;
    bool m_editing = false;
};

// The selectors both cursors answer: +cursorSize, initWithPoint: (a
// 28-point frame at the point), color, setColor:, editing, setEditing:.
void defineCursorMethods(platform::Class*);

}
