#pragma once

#include "library/core/Export.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/String.h"

// The library's shared globals, exported under their own names for outside
// code; the simulator reads them through the interface table
// (LibraryInterface.h). Touched only on the host's main thread.
TESSALINE_EXPORTED_BEGIN
extern "C" {
// "iPhone" or "iPad": the device-family folder of theme files.
extern platform::Ref<platform::String> deviceName;
// The parsed preferences file, or nil.
extern platform::Ref<platform::Dictionary> preferences;
extern platform::Id selectedThemeName;
extern platform::Id musicSelectedThemeName;
// True when the system version is 7.1 or later.
extern bool isAtLeast71;
// Owner of the artwork-image → track-identifier associations.
extern platform::Id IDNumberObject;
}
TESSALINE_EXPORTED_END
