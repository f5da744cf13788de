/*
 * Prepares the pane as its binary is loaded: a constructor function finds out whether the device
 * is a pad, then defines the runtime classes for the pages, cells and picker. The small helpers
 * and the two globals here serve the other sources of the pane.
 */
#include "prefs/Pane.h"
#include "prefs/colourpicker/PickerClasses.h"

#include "platform/foundation/String.h"
#include "platform/foundation/SystemCalls.h"
#include "platform/runtime/Message.h"

#include <sys/utsname.h>

using namespace platform;

extern "C" {
bool iPad = false;
Ref<Color> defaultBarTint;
}

std::string machineName()
{
    struct utsname system {};
    platform::uname(&system);
    return std::string(system.machine);
}

namespace tessaline::prefs {

Ref<Color> paneTint()
{
    return Color::rgba(52 / 255.0, 170 / 255.0, 220 / 255.0, 1);
}

Id text(const std::string& value)
{
    return String::make(value);
}

Class* frameworkClass(const char* name)
{
    return objc_getClass(name);
}

namespace {

constexpr long padIdiom = 1;

__attribute__((constructor)) void loadPane()
{
    Id device = send<Id>(objc_getClass("UIDevice"), "currentDevice");
    // The idiom is asked for only if the device object answers to it; otherwise iPad stays false.
    iPad = respondsToSelector(device, "userInterfaceIdiom") && send<long>(device, "userInterfaceIdiom") == padIdiom;
    // This goes first: the option and colour pages look up its "QVTLPSListController" by name and
    // are not defined without it.
    defineListControllers();
    defineOptionPages();
    defineSliderCell();
    picker::defineColorCursor();
    picker::defineBrightnessCursor();
    picker::defineColorMapView();
    picker::defineBrightnessSlider();
    picker::defineColorInfoView();
    picker::defineColorPickerView();
    defineColourPage();
}

}

}

extern "C" __attribute__((visibility("default"))) const tessaline::prefs::PaneExports TessalinePrefsExports = {
    &iPad,
    &defaultBarTint,
    &machineName,
    &HSVColorFromUIColor,
    &kHRColorInfoViewLabelHeight,
    &kHRColorInfoViewCornerRadius,
};
