#pragma once

#include "platform/foundation/DeviceDescription.h"

namespace tessaline::imaging {

// The main screen's scale: every image the effects make is drawn at it,
// whatever the scale of the image they start from.
inline double deviceScale()
{
    return platform::DeviceDescription::current().screenScale;
}

}
