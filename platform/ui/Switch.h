#pragma once

#include "platform/ui/Control.h"

namespace platform {

// "UISwitch": an on/off control 51 × 31 points, a rounded track (green when
// on unless "onTintColor" is set, a grey outline when off) with a white
// thumb at the end of its state. A tap flips it and sends value-changed.
class Switch final : public Control {
public:
    static Class* staticClass();
    static Ref<Switch> create();
    static constexpr Size size = { 51, 31 };

    bool isOn() const { return m_on; }
    void setOn(bool);
    const Ref<Color>& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(Ref<Color>);
    // What a finger's tap does.
    void toggle();

    void layoutSubviews() override;

private:
    friend class Construction;
    Switch();
    void restyle();

    bool m_on = false;
    Ref<Color> m_onTintColor;
    Ref<View> m_track;
    Ref<View> m_thumb;
};

}
