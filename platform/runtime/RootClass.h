#pragma once

#include "platform/runtime/Class.h"

namespace platform {

// "NSObject": the root of every runtime class. Its instances are plain
// objects; its methods (alloc, new, init, class, respondsToSelector:,
// isKindOfClass:, performSelector:withObject:afterDelay:) answer for every
// object and class object.
class PlainObject final : public Object {
public:
    static Class* staticClass();

private:
    friend class Construction;
    PlainObject() = default;
};

Class* rootClass();
Id newPlainObject();

}
