/*
 * Passes associated objects on to their owner's own methods, ignoring the policy; a null owner
 * stores nothing and answers null.
 */
#include "platform/runtime/Association.h"

namespace platform {

void objc_setAssociatedObject(const Id& owner, uint64_t key, Id value, AssociationPolicy)
{
    if (owner)
        owner->setAssociatedObject(key, std::move(value));
}

Id objc_getAssociatedObject(const Id& owner, uint64_t key)
{
    return owner ? owner->associatedObject(key) : Id();
}

}
