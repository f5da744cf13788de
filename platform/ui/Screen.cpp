/*
 * Offers the device's screen size and scale to dispatched code as a "UIScreen" object.
 */
#include "platform/ui/Screen.h"

#include "platform/foundation/DeviceDescription.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

namespace platform {

Class* Screen::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIScreen", rootClass());
        // Set on the metaclass, so the class itself answers it and no instance is needed.
        c->metaclass()->setMethod("mainScreen", method<Id(Id)>([](Id) { return Id(main()); }));
        c->setMethod("bounds", method<Rect(Id)>([](Id self) { return cast<Screen>(self)->bounds(); }));
        c->setMethod("scale", method<double(Id)>([](Id self) { return cast<Screen>(self)->scale(); }));
        return c;
    }();
    return cls;
}

Ref<Screen> Screen::main()
{
    auto device = DeviceDescription::current();
    // Each call makes a new object from the current description, so compare screens by their
    // values, not by identity.
    return make<Screen>(Rect(0, 0, device.screenWidth, device.screenHeight), device.screenScale);
}

[[maybe_unused]] static Class* const registered = Screen::staticClass();

}
