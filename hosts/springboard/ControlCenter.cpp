#include "hosts/springboard/ControlCenter.h"

#include "hosts/shared/HostClass.h"
#include "hosts/springboard/MediaControls.h"
#include "hosts/springboard/MediaController.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Layer.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

Class* ControlCenterSectionView::staticClass()
{
    static Class* cls = hosts::defineHostClass<ControlCenterSectionView>("SBControlCenterSectionView", View::staticClass());
    return cls;
}

Class* ControlCenterController::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<ControlCenterController>("SBControlCenterController", rootClass());
        c->metaclass()->setMethod("sharedInstance", method<Id(Id)>([](Id self) { return hosts::sharedInstanceOf(static_cast<Class*>(self.get())); }));
        c->setMethod("presentAnimated:", method<void(Id, bool)>([](Id self, bool) {
            if (auto controller = cast<ControlCenterController>(self))
                controller->present();
        }));
        c->setMethod("dismissAnimated:", method<void(Id, bool)>([](Id self, bool) {
            if (auto controller = cast<ControlCenterController>(self))
                controller->dismiss();
        }));
        c->setMethod("isPresented", getter<&ControlCenterController::isPresented>());
        return c;
    }();
    return cls;
}

Ref<ControlCenterController> ControlCenterController::shared()
{
    return cast<ControlCenterController>(send<Id>(staticClass(), "sharedInstance"));
}

ControlCenterController::ControlCenterController()
{
    Rect screen = Screen::main()->bounds();
    static Class* windowClass = hosts::defineHostClass<Window>("SBControlCenterWindow", Window::staticClass());
    m_window = cast<Window>(send<Id>(send<Id>(windowClass, "alloc"), "initWithFrame:", screen));
    double sheetHeight = std::min(430.0, screen.height() * 0.76);
    auto sheet = View::create({ 0, screen.height() - sheetHeight, screen.width(), sheetHeight });
    sheet->setBackgroundColor(Color::grey(0.96, 0.92));
    m_window->addSubview(sheet);

    // Section > content > media controls: the controls' titles view sits
    // three levels under the section, as on the device.
    double controlsWidth = std::min(screen.width(), 420.0);
    auto section = cast<View>(send<Id>(send<Id>(ControlCenterSectionView::staticClass(), "alloc"), "initWithFrame:", Rect { (screen.width() - controlsWidth) / 2, 90, controlsWidth, 150 }));
    auto content = View::create(section->bounds());
    auto controls = cast<SystemMediaControlsView>(send<Id>(send<Id>(SystemMediaControlsView::staticClass(), "alloc"), "initWithFrame:", content->bounds()));
    controls->setControlCentreStyle();
    content->addSubview(controls);
    section->addSubview(content);
    sheet->addSubview(section);
    m_mediaControls = controls;
    MediaController::shared()->addObserver([this] { refresh(); });
}

void ControlCenterController::present()
{
    m_presented = true;
    refresh();
    m_window->makeKeyAndVisible();
}

void ControlCenterController::dismiss()
{
    m_presented = false;
    m_window->setHidden(true);
}

void ControlCenterController::refresh()
{
    auto media = MediaController::shared();
    if (auto controls = cast<SystemMediaControlsView>(Id(m_mediaControls)))
        controls->showNowPlaying(media->nowPlayingInfo(), media->isPlaying());
}

}
