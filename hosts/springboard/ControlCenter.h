#pragma once

#include "platform/ui/Window.h"

namespace springboard {

// "SBControlCenterSectionView": one section of the Control Centre (here the
// media section: a content view holding the media controls).
class ControlCenterSectionView final : public platform::View {
public:
    static platform::Class* staticClass();
private:
    friend class platform::Construction;
    ControlCenterSectionView() = default;

public:
};

// "SBControlCenterController": the Control Centre, a light sheet that comes
// up from the bottom over whatever shows, in a window of its own.
//   +sharedInstance
//   -presentAnimated:, -dismissAnimated:, -isPresented
// Its media section holds an _MPUSystemMediaControlsView that follows the
// media controller as the lock screen's does.
class ControlCenterController final : public platform::Object {
public:
    static platform::Class* staticClass();
    static platform::Ref<ControlCenterController> shared();

private:
    friend class platform::Construction;
    ControlCenterController();

public:
    bool isPresented() const { return m_presented; }
    const platform::Ref<platform::Window>& window() const { return m_window; }
    platform::Ref<platform::View> mediaControls() const { return m_mediaControls; }

private:
    void present();
    void dismiss();
    void refresh();

    bool m_presented = false;
    platform::Ref<platform::Window> m_window;
    platform::Ref<platform::View> m_mediaControls;
};

}
