#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>

namespace platform {

enum class AssociationPolicy {
    RetainNonatomic = 1,
};

// Associated objects live as long as their owner. The key is an object's
// identity (a serial number never reused), so an entry made for a freed image
// can never be found through a new one. A nil value removes the entry. Only
// the retaining policy is provided: it is the one the system uses.
void objc_setAssociatedObject(const Id& owner, uint64_t key, Id value, AssociationPolicy);
Id objc_getAssociatedObject(const Id& owner, uint64_t key);

}
