#pragma once

#include "platform/ui/View.h"

namespace platform {

class Label;

// "UIStatusBar": the strip across the top of the screen, 20 points high:
// the signal strength and the carrier on the left, the time in the middle
// (or a padlock while the device is locked: the lock screen shows the time
// itself), the charge and the battery on the right, all drawn in its
// foreground colour: the colour set, else black for style 0 (dark content)
// and white for style 1 (light content).
//   -foregroundColor / -setForegroundColor:, -style / -setStyle:
//   -showsLock / -setShowsLock:    the padlock in the middle instead of the time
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
    bool showsLock() const { return m_showsLock; }
    void setShowsLock(bool);

    void layoutSubviews() override;

private:
    void applyColor();

    Ref<Color> m_foregroundColor;
    long m_style = 0;
    bool m_showsLock = false;
    Ref<View> m_signal;
    Ref<Label> m_carrier;
    Ref<Label> m_time;
    Ref<View> m_lock;
    Ref<View> m_lockShackle;
    Ref<View> m_lockBody;
    Ref<Label> m_charge;
    Ref<View> m_battery;
    Ref<View> m_batteryLevel;
    Ref<View> m_batteryTip;
};

}
