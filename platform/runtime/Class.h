#pragma once

#include "platform/runtime/Implementation.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Selector.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// A runtime class. A class object is itself an object whose class is its
// metaclass; class methods live on the metaclass. Classes are never freed.
class Class final : public Object {
public:
    // Makes instances: the nearest factory up the chain builds the C++ object,
    // which then gets the requested class as its runtime class.
    using Factory = std::function<Id(Class*)>;

    // Registers a class with its metaclass. Answers nil when the name is taken.
    static Class* define(std::string name, Class* superclass, Factory factory = {});

    const std::string& name() const { return m_name; }
    Class* superclass() const { return m_superclass; }
    Class* metaclass() const { return isa(); }
    bool isMetaclass() const { return m_isMetaclass; }
    bool isSubclassOf(const Class* other) const;

    // Own methods only (no inheritance); nullptr when there is none. A method
    // once found stays valid for the life of the process, also after the
    // class is given another body for its selector.
    const Implementation* ownMethod(SEL) const;
    const Implementation* ownMethod(std::string_view selector) const { return ownMethod(sel_lookUp(selector)); }
    // The method that answers the selector, walking the superclass chain; the
    // answer is remembered (per thread) until any class's methods change.
    const Implementation* findMethod(SEL) const;
    const Implementation* findMethod(std::string_view selector) const { return findMethod(sel_lookUp(selector)); }
    // Adds only when this class has no method of that name.
    bool addMethod(const std::string& selector, Implementation);
    // Defines or replaces this class's own method.
    void setMethod(const std::string& selector, Implementation);
    // Own selectors in the order they were first defined.
    std::vector<std::string> ownSelectors() const;

    // Declares an instance variable; classes declare theirs when defined.
    const Ivar* addIvar(const std::string& name);
    const Ivar* findIvar(std::string_view name) const;
    // Own instance variables in the order they were declared
    // (class_copyIvarList).
    std::vector<const Ivar*> ownIvars() const;

    Id createInstance();

    std::string description() const override { return m_name; }

private:
    Class(std::string name, Class* superclass, bool isMetaclass, Factory);

    std::string m_name;
    Class* m_superclass;
    bool m_isMetaclass;
    Factory m_factory;

    void defineMethod(SEL, Implementation);

    mutable std::shared_mutex m_lock;
    std::unordered_map<SEL, const Implementation*> m_methods;
    // Every body the class was ever given, so that what ownMethod answered is
    // never freed under a caller, even one that a hook replaces mid-call.
    std::deque<Implementation> m_bodies;
    std::vector<SEL> m_selectorOrder;
    std::vector<std::unique_ptr<Ivar>> m_ivars;
};

Class* objc_getClass(std::string_view name);
// The runtime class of an object; for a class object, its metaclass.
Class* object_getClass(const Id& object);

}
