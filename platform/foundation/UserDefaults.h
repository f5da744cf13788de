#pragma once

#include "platform/runtime/Object.h"

namespace platform {

// "NSUserDefaults": only what the Settings app's panes ask of it,
// "+standardUserDefaults" and "synchronize". Preferences of a pane are
// written whole by the settings framework at each change, so there is
// nothing left to flush and synchronize answers YES.
class UserDefaults final : public Object {
public:
    static Class* staticClass();
    static Ref<UserDefaults> standard();

private:
    friend class Construction;
    UserDefaults() = default;
};

}
