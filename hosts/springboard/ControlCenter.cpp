/*
 * Builds a bottom sheet in its own window, with switches drawn as plain views and a media section
 * that shows what is playing. The runtime methods cast self and forward to the private C++
 * methods, so a present message ends in present, which fills the controls and then shows the
 * window. The constructor makes the whole view tree once; presenting and dismissing only change
 * the flag and the window's visibility. The media controller's observer calls the same refresh,
 * whether or not the sheet is showing.
 */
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
        // Set on the metaclass, so self is the class that got the message and the instance is
        // looked up under that class.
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
    // At most 430 points, less on a short screen: a height of 568 gives 431.68 and so 430, while
    // 480 gives 364.8.
    double sheetHeight = std::min(430.0, screen.height() * 0.76);
    auto sheet = View::create({ 0, screen.height() - sheetHeight, screen.width(), sheetHeight });
    sheet->setBackgroundColor(Color::grey(0.95, 0.98));
    m_window->addSubview(sheet);
    // The sheet's grabber, and its row of round switches (aeroplane mode,
    // Wi-Fi, Bluetooth, do not disturb, rotation lock), Wi-Fi and Bluetooth on.
    auto grabber = View::create({ (screen.width() - 36) / 2, 8, 36, 5 });
    grabber->setBackgroundColor(Color::grey(0.1, 0.3));
    grabber->layer().setCornerRadius(2.5);
    sheet->addSubview(grabber);
    constexpr double switchSize = 46;
    // The five switches share the spare width as six equal gaps, up to 60 each. A width of 320
    // leaves 90, so gaps of 15 and a left margin of 15; a width of 768 caps the gap at 60 and the
    // row is centred with a margin of 149.
    double switchGap = std::min(60.0, (screen.width() - 5 * switchSize) / 6);
    double switchesLeft = (screen.width() - 5 * switchSize - 4 * switchGap) / 2;
    for (int index = 0; index < 5; ++index) {
        auto toggle = View::create({ switchesLeft + index * (switchSize + switchGap), 26, switchSize, switchSize });
        toggle->layer().setCornerRadius(switchSize / 2);
        toggle->layer().setBorderWidth(1);
        toggle->layer().setBorderColor(Color::grey(0.1, 0.6));
        if (index == 1 || index == 2)
            toggle->setBackgroundColor(Color::grey(0.1, 0.85));
        sheet->addSubview(toggle);
    }

    // Section > content > media controls: the controls' titles view sits
    // three levels under the section, as on the device.
    double controlsWidth = std::min(screen.width(), 420.0);
    // Made through alloc and initWithFrame: rather than View::create, so that the section is an
    // instance of its own runtime class and can be found by it.
    auto section = cast<View>(send<Id>(send<Id>(ControlCenterSectionView::staticClass(), "alloc"), "initWithFrame:", Rect { (screen.width() - controlsWidth) / 2, 96, controlsWidth, 170 }));
    auto content = View::create(section->bounds());
    auto controls = cast<SystemMediaControlsView>(send<Id>(send<Id>(SystemMediaControlsView::staticClass(), "alloc"), "initWithFrame:", content->bounds()));
    controls->setControlCentreStyle();
    content->addSubview(controls);
    section->addSubview(content);
    sheet->addSubview(section);
    m_mediaControls = controls;
    // The observer holds a bare this and is not removed here, so it relies on the controller
    // staying alive; sharedInstanceOf keeps the shared one for the life of the process.
    MediaController::shared()->addObserver([this] { refresh(); });
}

void ControlCenterController::present()
{
    m_presented = true;
    // Filled before the window comes up, so the first picture already shows the current track.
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
    // The field is typed as a plain View, so the controls' own type has to be recovered before
    // they can be told what is playing.
    if (auto controls = cast<SystemMediaControlsView>(Id(m_mediaControls)))
        controls->showNowPlaying(media->nowPlayingInfo(), media->isPlaying());
}

}
