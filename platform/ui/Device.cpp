/*
 * Exposes the description of the current device to the runtime as the "UIDevice" class. Each
 * Device holds the description it was made with, and the instance selectors convert its fields to
 * runtime values.
 */
#include "platform/ui/Device.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

namespace platform {

Class* Device::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIDevice", rootClass());
        // Every call makes a new object, so two results should be compared by their values, not by
        // identity.
        c->metaclass()->setMethod("currentDevice", method<Id(Id)>([](Id) { return Id(current()); }));
        c->setMethod("userInterfaceIdiom", method<long(Id)>([](Id self) { return static_cast<long>(cast<Device>(self)->userInterfaceIdiom()); }));
        c->setMethod("systemVersion", method<Id(Id)>([](Id self) { return Id(String::make(cast<Device>(self)->systemVersion())); }));
        c->setMethod("model", method<Id(Id)>([](Id self) { return Id(String::make(cast<Device>(self)->model())); }));
        return c;
    }();
    return cls;
}

Ref<Device> Device::current()
{
    // Read afresh: a process may change its device root or overrides before
    // it boots its host.
    return make<Device>(DeviceDescription::current());
}

// Defines the class during static initialisation, without waiting for C++ code to ask for it.
[[maybe_unused]] static Class* const registered = Device::staticClass();

}
