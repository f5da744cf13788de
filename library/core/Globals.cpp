#include "library/core/Globals.h"

// Initialised before the load-time initialisers run (they assign these), so
// the defaults never overwrite what the initialisers found.
extern "C" {
__attribute__((init_priority(101))) platform::Ref<platform::String> deviceName = platform::String::make("iPhone");
platform::Ref<platform::Dictionary> preferences;
platform::Id selectedThemeName;
platform::Id musicSelectedThemeName;
bool isAtLeast71 = false;
platform::Id IDNumberObject;
}
