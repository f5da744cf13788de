/*
 * Defines shared state under unmangled C names.
 */
#include "library/startup/Globals.h"

extern "C" {
platform::Ref<platform::String> deviceName = platform::String::make("iPhone");
platform::Ref<platform::Dictionary> preferences;
platform::Id selectedThemeName;
platform::Id musicSelectedThemeName;
// Still false while the hooks are installed; the later initialiser sets it.
bool isAtLeast71 = false;
platform::Id IDNumberObject;
}
