/*
 * Defines the runtime class for user defaults and hands out one shared object. The class method
 * "standardUserDefaults" answers through standard, and "synchronize" has no work to do.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

namespace platform {

Class* UserDefaults::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("NSUserDefaults", rootClass(), [](Class* cls) { return Id(makeOfClass<UserDefaults>(cls)); });
        c->metaclass()->setMethod("standardUserDefaults", method<Id(Id)>([](Id) { return Id(standard()); }));
        c->setMethod("synchronize", method<bool(Id)>([](Id) { return true; }));
        return c;
    }();
    return cls;
}

Ref<UserDefaults> UserDefaults::standard()
{
    // Made on the first call and leaked on purpose, so the object outlives each reference handed
    // out, even during process exit.
    static UserDefaults* defaults = make<UserDefaults>().leak();
    return Ref<UserDefaults>::retain(defaults);
}

[[maybe_unused]] static Class* const registered = UserDefaults::staticClass();

}
