#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Message.h"

#include <string>
#include <vector>

// Small helpers for the host's classes: each is a runtime class backed by a
// C++ type, with the instance variables the device's class has, so that
// code outside the host reaches its parts by name exactly as on the device.
namespace hosts {

// A view of the class, made through alloc and initWithFrame:, as the device
// makes views, so that the classes' own initialisers run; and the same as a
// `T` (nil when the class makes another kind).
inline platform::Id newView(platform::Class* cls, platform::Rect frame = {})
{
    return platform::send<platform::Id>(platform::send<platform::Id>(cls, "alloc"), "initWithFrame:", frame);
}
template<typename T>
platform::Ref<T> newView(platform::Class* cls, platform::Rect frame = {})
{
    return platform::cast<T>(newView(cls, frame));
}

// A runtime class whose instances are C++ `T`s (made through alloc, as the
// device makes them).
template<typename T>
platform::Class* defineHostClass(const char* name, platform::Class* superclass)
{
    return platform::Class::define(name, superclass, [](platform::Class* cls) { return platform::Id(platform::makeOfClass<T>(cls)); });
}

// The object an instance variable holds, as a `T` (nil when it holds
// something else: a tweak may have put another object there).
template<typename T>
platform::Ref<T> ivarObject(const platform::Object& owner, const platform::Ivar* ivar)
{
    return ivar ? platform::cast<T>(owner.ivarValue(ivar->index())) : nullptr;
}

inline void setIvarObject(platform::Object& owner, const platform::Ivar* ivar, platform::Id value)
{
    if (ivar)
        owner.setIvarValue(ivar->index(), std::move(value));
}

// A getter that answers what the instance variable holds (nil for a
// variable left out).
inline platform::Implementation ivarGetter(const platform::Ivar* ivar)
{
    return platform::method<platform::Id(platform::Id)>([ivar](platform::Id self) {
        return self && ivar ? self->ivarValue(ivar->index()) : platform::Id();
    });
}

// Declares one of a host class's instance variables, unless the process was
// told to build the class without it ("SBLockScreenView._pluginView"): how
// a test meets a host that lacks a variable other code reads by name. The
// host then goes on without that part.
const platform::Ivar* addHostIvar(platform::Class*, const char* name);
void leaveOutIvars(std::vector<std::string> classDotIvarNames);

// The shared instance of a host singleton class (+sharedInstance), made on
// first use through alloc and init.
platform::Id sharedInstanceOf(platform::Class*);

}
