/*
 * Builds the root class once, with creation on its metaclass and the basic queries on the class
 * itself, and defines it at load time.
 */
#include "platform/runtime/RootClass.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"

namespace platform {

static void defineRootMethods(Class* root)
{
    Class* meta = root->metaclass();
    // Living on the metaclass, this receives a class object as self, which the static_cast relies
    // on.
    meta->setMethod("alloc", method<Id(Id)>([](Id self) {
        return static_cast<Class*>(self.get())->createInstance();
    }));
    meta->setMethod("new", method<Id(Id)>([](Id self) {
        // Both steps are sent as messages, so a subclass's own alloc or init takes part.
        return send<Id>(send<Id>(self, "alloc"), "init");
    }));
    root->setMethod("init", method<Id(Id)>([](Id self) { return self; }));
    root->setMethod("class", method<Id(Id)>([](Id self) {
        // A class object answers itself, an instance its class.
        Class* cls = self->isa();
        return cls->isMetaclass() ? self : Id::retain(cls);
    }));
    root->setMethod("respondsToSelector:", method<bool(Id, std::string)>([](Id self, std::string selector) {
        return respondsToSelector(self, selector);
    }));
    root->setMethod("isKindOfClass:", method<bool(Id, Id)>([](Id self, Id cls) {
        return isKindOfClass(self, dynamic_cast<Class*>(cls.get()));
    }));
    root->setMethod("performSelector:withObject:afterDelay:", method<void(Id, std::string, Id, double)>([](Id self, std::string selector, Id argument, double delay) {
        RunLoop::main().schedule(delay, [self, selector, argument] {
            // The colon decides the argument count: "reload:" gets the argument, "reload" none. A
            // mismatched count would raise in invoke's signature check.
            if (selector.ends_with(':'))
                send(self, selector, argument);
            else
                send(self, selector);
        });
    }));
}

Class* rootClass()
{
    return PlainObject::staticClass();
}

Class* PlainObject::staticClass()
{
    static Class* cls = [] {
        Class* root = Class::define("NSObject", nullptr, [](Class* cls) { return Id(makeOfClass<PlainObject>(cls)); });
        // The root is passed in because calling rootClass() here would re-enter this static's
        // initialisation.
        defineRootMethods(root);
        return root;
    }();
    return cls;
}

Id newPlainObject()
{
    return make<PlainObject>();
}

[[maybe_unused]] static Class* const registered = rootClass();

}
