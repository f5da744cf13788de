// The picker's HSV form of a colour.
#include "prefs/Pane.h"
#include "prefs/colourpicker/PickerClasses.h"

using namespace platform;

// Splits a colour into hue, saturation and brightness, dropping alpha. Without a colour, a
// destination or an HSB form, nothing is written, so hsvOf then returns its default value.
void HSVColorFromUIColor(const Ref<Color>& colour, tessaline::prefs::HRHSVColor* hsv)
{
    double hue = 0, saturation = 0, brightness = 0, alpha = 0;
    if (colour && hsv && colour->getHSBA(hue, saturation, brightness, alpha))
        *hsv = { hue, saturation, brightness };
}

namespace tessaline::prefs::picker {

HRHSVColor hsvOf(const Id& colour)
{
    HRHSVColor hsv;
    HSVColorFromUIColor(cast<Color>(colour), &hsv);
    return hsv;
}

}
