#pragma once

#include "platform/runtime/Message.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Holds the implementation a hook replaced, for the replacement to call.
// Slots live at namespace scope and are filled by load-time initialisers,
// which run before the dynamic initialisation of the library's own globals:
// a slot is therefore constant-initialised (declare it constinit), so that
// nothing empties it after its hook was installed.
template<typename Signature>
class Slot;

template<typename R, typename... Args>
class Slot<R(Id, Args...)> {
public:
    using Function = std::function<R(Id, Args...)>;

    constexpr Slot() = default;

    R operator()(Id self, Args... args) const { return (*m_previous)(std::move(self), std::move(args)...); }
    explicit operator bool() const { return m_previous && *m_previous; }
    void set(Function previous) { m_previous = std::make_shared<const Function>(std::move(previous)); }

private:
    std::shared_ptr<const Function> m_previous;
};

// One successful hook installation or method addition, in the order they
// happened: what a process has had done to its classes.
struct HookRecord {
    enum class Kind { Replace, Add };
    Kind kind;
    std::string className;
    bool classSide;
    std::string selector;
    std::string typeEncoding;
    // The tweak whose loading installed it (its file name, "Tessaline.dylib"),
    // empty outside the loader: several tweaks hook the same process.
    std::string installer = {};
};
std::vector<HookRecord> installedHooks();
// Fills in the installer.
void recordHook(HookRecord);
// The loader names the tweak it is opening, and clears the name after.
void setHookInstaller(std::string);

// Replaces the class's method for the selector; `previous` receives the
// implementation that answered before. A nil class does nothing. When the class
// only inherits the method, the hook adds an override on this class alone, and
// `previous` calls whatever the superclass answers at the time of the call.
// Answers whether a hook was installed (a selector that nothing in the chain
// answers installs nothing).
template<typename R, typename... Args>
bool MSHookMessageEx(Class* cls, const std::string& selector, std::function<R(Id, Args...)> replacement, Slot<R(Id, Args...)>* previous)
{
    using Signature = R(Id, Args...);
    if (!cls)
        return false;
    if (auto own = cls->ownMethod(selector)) {
        auto* function = own->template as<Signature>();
        if (!function)
            throw RuntimeError("MSHookMessageEx: " + cls->name() + " " + selector + " is " + own->signatureName() + ", not " + demangledTypeName(typeid(Signature)));
        if (previous)
            previous->set(*function);
    } else {
        auto inherited = cls->findMethod(selector);
        if (!inherited)
            return false;
        if (!inherited->template as<Signature>())
            throw RuntimeError("MSHookMessageEx: " + cls->name() + " " + selector + " is " + inherited->signatureName() + ", not " + demangledTypeName(typeid(Signature)));
        if (previous) {
            previous->set([cls, selector](Id self, Args... args) -> R {
                return sendSuper<R>(cls, self, selector, std::move(args)...);
            });
        }
    }
    cls->setMethod(selector, Implementation::make<Signature>(std::move(replacement)));
    recordHook({ HookRecord::Kind::Replace, cls->name(), cls->isMetaclass(), selector, {} });
    return true;
}

template<typename R, typename... Args>
bool MSHookMessageEx(Class* cls, const std::string& selector, R (*replacement)(Id, Args...), Slot<R(Id, Args...)>* previous)
{
    return MSHookMessageEx(cls, selector, std::function<R(Id, Args...)>(replacement), previous);
}

// Adds a method only when the class itself has none of that name; a nil class
// does nothing.
bool class_addMethod(Class* cls, const std::string& selector, Implementation, const std::string& typeEncoding);

}
