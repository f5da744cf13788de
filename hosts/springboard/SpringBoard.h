#pragma once

#include "platform/runtime/Class.h"

namespace springboard {

// "SpringBoard", the lock-screen process's application class (a
// "UIApplication"). Registering it registers every class of the process, as
// the device's program has them all before anything is injected into it.
platform::Class* springBoardClass();
void registerClasses();

}
