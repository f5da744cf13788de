#pragma once

#include "platform/ui/View.h"

namespace platform {

class Label;

// "UIStatusBar": the strip across the top of the screen, 20 points high,
// with the time in the middle and the battery on the right, drawn in its
// foreground colour: the colour set, else black for style 0 (dark content)
// and white for style 1 (light content).
class StatusBar : public View {
public:
    static Class* staticClass();
    static constexpr double height = 20;

protected:
    friend class Construction;
    StatusBar();

public:
    const Ref<Color>& foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(Ref<Color>);
    long style() const { return m_style; }
    void setStyle(long);
    Ref<Color> effectiveForegroundColor() const;

    void layoutSubviews() override;

private:
    void applyColor();

    Ref<Color> m_foregroundColor;
    long m_style = 0;
    Ref<Label> m_time;
    Ref<View> m_battery;
    Ref<View> m_batteryLevel;
};

}
