/*
 * Switches the device between locked and unlocked, keeping one lock screen controller and one
 * window for both. The runtime methods ignore their source and options and forward to lock and
 * unlock, which do nothing when the state is already the one asked for. Locking raises the
 * wallpaper, the window and the status bar's padlock before the controller is activated; unlocking
 * deactivates the controller first and then takes the window and the padlock away.
 */
#include "hosts/springboard/LockScreenManager.h"

#include "hosts/shared/HostClass.h"
#include "hosts/springboard/Wallpaper.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/StatusBar.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

Class* LockScreenManager::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<LockScreenManager>("SBLockScreenManager", rootClass());
        c->metaclass()->setMethod("sharedInstance", method<Id(Id)>([](Id self) { return hosts::sharedInstanceOf(static_cast<Class*>(self.get())); }));
        c->setMethod("lockUIFromSource:withOptions:", method<void(Id, long, Id)>([](Id self, long, Id) {
            if (auto manager = cast<LockScreenManager>(self))
                manager->lock();
        }));
        c->setMethod("unlockUIFromSource:withOptions:", method<void(Id, long, Id)>([](Id self, long, Id) {
            if (auto manager = cast<LockScreenManager>(self))
                manager->unlock();
        }));
        c->setMethod("isUILocked", getter<&LockScreenManager::isUILocked>());
        c->setMethod("lockScreenViewController", getter<&LockScreenManager::lockScreenViewController>());
        return c;
    }();
    return cls;
}

Ref<LockScreenManager> LockScreenManager::shared()
{
    return cast<LockScreenManager>(send<Id>(staticClass(), "sharedInstance"));
}

LockScreenManager::LockScreenManager()
{
    m_controller = cast<LockScreenViewController>(send<Id>(send<Id>(LockScreenViewController::staticClass(), "alloc"), "init"));
    // Gives the window a class name of its own while keeping Window's behaviour.
    static Class* windowClass = hosts::defineHostClass<Window>("SBLockScreenWindow", Window::staticClass());
    m_window = cast<Window>(send<Id>(send<Id>(windowClass, "alloc"), "initWithFrame:", Screen::main()->bounds()));
}

// The device's order: the lock window comes up over the wallpaper with the
// lock screen's view in it, then the controller is activated.
void LockScreenManager::lock()
{
    if (m_locked)
        return;
    // Set before the steps below, so a second lock request that arrives during them, for example
    // from the controller's activation, returns at once.
    m_locked = true;
    WallpaperController::shared()->show();
    Id controller(m_controller);
    // Asked for by message, so a replaced view method on the controller is honoured.
    auto view = cast<View>(send<Id>(controller, "view"));
    // The view stays in the window between locks; it is added again only when it is not there, as
    // on the first lock or after being moved elsewhere.
    if (view && view->superview() != m_window.get())
        m_window->addSubview(view);
    m_window->makeKeyAndVisible();
    // The lock screen shows the time itself: the status bar shows a padlock.
    if (auto statusBar = Application::shared()->statusBar())
        statusBar->setShowsLock(true);
    send(controller, "activate");
}

void LockScreenManager::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    // Sent while the window is still up, so the controller winds down before its view goes out of
    // sight. The wallpaper is left as it is.
    send(Id(m_controller), "deactivate");
    m_window->setHidden(true);
    if (auto statusBar = Application::shared()->statusBar())
        statusBar->setShowsLock(false);
}

}
