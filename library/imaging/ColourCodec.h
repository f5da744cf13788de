#pragma once

#include "platform/graphics/ColourText.h"

// The one textual colour form of the system (platform/graphics/ColourText.h)
// as NSStrings. Programs that load the library reach these two
// through its interface table (library/startup/LibraryInterface.h).
// An NSString; nil for nil.
platform::Id colourHexString(const platform::Id& colour);
// A colour for an NSString; the clear colour for nil or anything else.
platform::Id colourFromHexString(const platform::Id& text);

namespace tessaline::imaging {

// The reader and writer live in the platform, where the settings pane,
// which may not include the library, reads the same strings by the same rules.
using platform::colourFromHexText;
using platform::colourHexText;

}
