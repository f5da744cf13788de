/*
 * Loads a lock screen plug-in bundle by name and wraps the controller it provides, with its name
 * and overlay, in an object that runtime code can query. load does the work in a fixed order: open
 * the library, look up the principal class, then make the wrapper and the controller.
 */
#include "hosts/springboard/LockScreenPlugin.h"

#include "hosts/shared/HostClass.h"
#include "platform/foundation/DynamicLibrary.h"
#include "platform/foundation/String.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/MethodBinding.h"

#include <dlfcn.h>

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

Class* LockScreenPlugin::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<LockScreenPlugin>("SBLockScreenPlugin", rootClass());
        c->setMethod("bundleName", method<Id(Id)>([](Id self) {
            auto plugin = cast<LockScreenPlugin>(self);
            return plugin ? Id(String::make(plugin->bundleName())) : Id();
        }));
        c->setMethod("overlay", getter<&LockScreenPlugin::overlay>());
        c->setMethod("setOverlay:", setter<&LockScreenPlugin::setOverlay>());
        c->setMethod("pluginController", getter<&LockScreenPlugin::controller>());
        return c;
    }();
    return cls;
}

Ref<LockScreenPlugin> LockScreenPlugin::load(const std::string& bundleName, const std::string& principalClass)
{
    // The bundle's name is used twice, for the directory and for the binary in it:
    // NAME.lockbundle/NAME.
    std::string path = "/System/Library/SpringBoardPlugins/" + bundleName + ".lockbundle/" + bundleName;
    // The device loads a plug-in bundle when it first shows it; a bundle
    // already loaded (the injected library loads this one at start) is
    // simply found again.
    if (!DynamicLibrary::open(path, RTLD_NOW).handle)
        return nullptr;
    // Looked up only after the library is open, because loading it is what registers its classes.
    // The wrapper is made after this check, so a missing class leaves nothing half built.
    Class* controllerClass = objc_getClass(principalClass);
    if (!controllerClass)
        return nullptr;
    auto plugin = cast<LockScreenPlugin>(send<Id>(send<Id>(staticClass(), "alloc"), "init"));
    plugin->m_bundleName = bundleName;
    // Kept as a plain Id, since the controller's class comes from the bundle and has no C++ type
    // here.
    plugin->m_controller = send<Id>(send<Id>(controllerClass, "alloc"), "init");
    return plugin;
}

}
