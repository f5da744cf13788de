#pragma once

#include "hosts/springboard/LockScreenPlugin.h"
#include "platform/ui/ViewController.h"

namespace springboard {

class LockScreenView;

// "SBLockScreenViewController": runs the lock screen while it is up.
//   -loadView       an SBLockScreenView of the screen's bounds
//   -activate       the lock screen appears
//   -deactivate     it goes away
//   -isActive, -lockScreenView
// While active it follows the media controller: the media controls show what
// plays, and the now-playing plug-in shows while there is music.
class LockScreenViewController final : public platform::ViewController {
public:
    static platform::Class* staticClass();

private:
    friend class platform::Construction;
    LockScreenViewController();

public:
    bool isActive() const { return m_active; }
    platform::Ref<LockScreenView> lockScreenView();
    const platform::Ref<LockScreenPlugin>& activePlugin() const { return m_plugin; }

private:
    void activate();
    void deactivate();
    void nowPlayingChanged();
    void showNowPlayingPlugin();
    void hideNowPlayingPlugin();

    bool m_active = false;
    platform::Ref<LockScreenPlugin> m_plugin;
    bool m_pluginShowing = false;
};

}
