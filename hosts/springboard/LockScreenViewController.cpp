#include "hosts/springboard/LockScreenViewController.h"

#include "hosts/shared/HostClass.h"
#include "hosts/springboard/LockScreenView.h"
#include "hosts/springboard/MediaControls.h"
#include "hosts/springboard/MediaController.h"
#include "hosts/springboard/Wallpaper.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

namespace {

constexpr const char* nowPlayingBundle = "NowPlayingArtLockScreen";
constexpr const char* nowPlayingController = "NowPlayingArtPluginController";

}

Class* LockScreenViewController::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<LockScreenViewController>("SBLockScreenViewController", ViewController::staticClass());
        c->setMethod("loadView", method<void(Id)>([](Id self) {
            auto view = send<Id>(send<Id>(LockScreenView::staticClass(), "alloc"), "initWithFrame:", Screen::main()->bounds());
            send(self, "setView:", view);
        }));
        c->setMethod("activate", command<&LockScreenViewController::activate>());
        c->setMethod("deactivate", command<&LockScreenViewController::deactivate>());
        c->setMethod("isActive", getter<&LockScreenViewController::isActive>());
        c->setMethod("lockScreenView", method<Id(Id)>([](Id self) { return send<Id>(self, "view"); }));
        return c;
    }();
    return cls;
}

LockScreenViewController::LockScreenViewController()
{
    staticClass();
    // The controller lives as long as the lock-screen manager, which lives as
    // long as the process.
    MediaController::shared()->addObserver([this] { nowPlayingChanged(); });
}

Ref<LockScreenView> LockScreenViewController::lockScreenView()
{
    return cast<LockScreenView>(view());
}

// The device's order when the lock screen comes up: the view is made (and
// laid out by the next display pass), the status bar takes the lock
// screen's legibility colour, then whatever is playing is shown.
void LockScreenViewController::activate()
{
    m_active = true;
    Id lockView(lockScreenView());
    send(lockView, "_updateStatusBarLegibility");
    nowPlayingChanged();
}

// The device lets its lock-screen plug-ins go while it is unlocked, so the
// next lock loads the plug-in's controller and view afresh.
void LockScreenViewController::deactivate()
{
    hideNowPlayingPlugin();
    m_plugin = nullptr;
    m_active = false;
}

// The media controller's now-playing notification: the controls show the
// new information first, then the plug-in appears (or goes) with the music.
void LockScreenViewController::nowPlayingChanged()
{
    if (!m_active)
        return;
    auto media = MediaController::shared();
    auto lockView = lockScreenView();
    bool hasMusic = media->hasNowPlaying();
    auto controls = lockView->mediaControlsView();
    auto systemControls = controls && !controls->subviews().empty() ? cast<SystemMediaControlsView>(controls->subviews().front()) : nullptr;
    if (systemControls)
        systemControls->showNowPlaying(media->nowPlayingInfo(), media->isPlaying());
    lockView->setMediaControlsVisible(hasMusic);
    if (hasMusic)
        showNowPlayingPlugin();
    else
        hideNowPlayingPlugin();
    if (m_plugin && m_pluginShowing && respondsToSelector(m_plugin->controller(), "_nowPlayingInfoChanged"))
        send(m_plugin->controller(), "_nowPlayingInfoChanged");
    lockView->setNeedsLayout();
}

// A plug-in comes up in the device's order: its controller loads its view,
// is told it will appear, its view goes into the lock screen, it is offered
// the blurred overlay (and keeps it or not), and it is told it appeared.
void LockScreenViewController::showNowPlayingPlugin()
{
    if (m_pluginShowing)
        return;
    if (!m_plugin)
        m_plugin = LockScreenPlugin::load(nowPlayingBundle, nowPlayingController);
    if (!m_plugin)
        return;
    Id controller = m_plugin->controller();
    Id pluginView = send<Id>(controller, "view");
    send(controller, "viewWillAppear:", false);
    Id lockView(lockScreenView());
    send(lockView, "setPluginView:", pluginView);
    auto overlay = send<Id>(send<Id>(FakeBlurView::staticClass(), "alloc"), "initWithFrame:", Screen::main()->bounds());
    send(Id(m_plugin), "setOverlay:", overlay);
    send(lockView, "setPluginOverlayView:", Id(m_plugin->overlay()));
    m_pluginShowing = true;
    send(controller, "viewDidAppear:", false);
}

void LockScreenViewController::hideNowPlayingPlugin()
{
    if (!m_pluginShowing)
        return;
    Id controller = m_plugin->controller();
    send(controller, "viewWillDisappear:", false);
    Id lockView(lockScreenView());
    send(lockView, "setPluginView:", Id());
    send(lockView, "setPluginOverlayView:", Id());
    m_pluginShowing = false;
    send(controller, "viewDidDisappear:", false);
}

}
