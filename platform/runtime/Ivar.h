#pragma once

#include <cstddef>
#include <string>

namespace platform {

class Class;

// A named instance variable of a runtime class. Every ivar of every class has
// its own index, so a subclass can never collide with its superclass.
class Ivar {
public:
    Ivar(std::string name, Class* owner, size_t index)
        : m_name(std::move(name))
        , m_owner(owner)
        , m_index(index)
    {
    }
    const std::string& name() const { return m_name; }
    Class* owner() const { return m_owner; }
    size_t index() const { return m_index; }

private:
    std::string m_name;
    Class* m_owner;
    size_t m_index;
};

}

#include "platform/runtime/Object.h"

#include <string_view>

namespace platform {

// Locates an instance variable by name in the class or its superclasses.
const Ivar* class_getInstanceVariable(const Class* cls, std::string_view name);
size_t ivar_getOffset(const Ivar* ivar);
Id object_getIvar(const Id& object, const Ivar* ivar);
void object_setIvar(const Id& object, const Ivar* ivar, Id value);

// By-name conveniences over the calls above; a missing ivar reads as nil and
// ignores writes.
Id ivarNamed(const Id& object, std::string_view name);
void setIvarNamed(const Id& object, std::string_view name, Id value);

}
