/*
 * Reaches an instance variable in steps, from a name through the object's class to an index, then
 * to the value stored under that index; a null at any step reads as nil or drops the write.
 */
#include "platform/runtime/Ivar.h"

#include "platform/runtime/Class.h"

namespace platform {

const Ivar* class_getInstanceVariable(const Class* cls, std::string_view name)
{
    return cls ? cls->findIvar(name) : nullptr;
}

size_t ivar_getOffset(const Ivar* ivar)
{
    // A null ivar also gives 0, so check the ivar itself before relying on the number.
    return ivar ? ivar->index() : 0;
}

Id object_getIvar(const Id& object, const Ivar* ivar)
{
    if (!object || !ivar)
        return nullptr;
    return object->ivarValue(ivar->index());
}

void object_setIvar(const Id& object, const Ivar* ivar, Id value)
{
    if (object && ivar)
        object->setIvarValue(ivar->index(), std::move(value));
}

Id ivarNamed(const Id& object, std::string_view name)
{
    return object ? object_getIvar(object, class_getInstanceVariable(object->isa(), name)) : Id();
}

void setIvarNamed(const Id& object, std::string_view name, Id value)
{
    if (object)
        object_setIvar(object, class_getInstanceVariable(object->isa(), name), std::move(value));
}

}
