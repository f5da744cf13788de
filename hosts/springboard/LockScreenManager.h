#pragma once

#include "hosts/springboard/LockScreenViewController.h"
#include "platform/ui/Window.h"

namespace springboard {

// "SBLockScreenManager": locks and unlocks the device's UI.
//   +sharedInstance
//   -lockUIFromSource:withOptions:     void(Id, long source, Id options)
//   -unlockUIFromSource:withOptions:   void(Id, long source, Id options)
//   -isUILocked, -lockScreenViewController
class LockScreenManager final : public platform::Object {
public:
    static platform::Class* staticClass();
    static platform::Ref<LockScreenManager> shared();

private:
    friend class platform::Construction;
    LockScreenManager();

public:
    bool isUILocked() const { return m_locked; }
    const platform::Ref<LockScreenViewController>& lockScreenViewController() const { return m_controller; }
    const platform::Ref<platform::Window>& window() const { return m_window; }

private:
    void lock();
    void unlock();

    bool m_locked = false;
    platform::Ref<LockScreenViewController> m_controller;
    platform::Ref<platform::Window> m_window;
};

}
