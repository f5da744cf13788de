#include "platform/runtime/Class.h"

#include <atomic>
#include <cxxabi.h>
#include <mutex>

namespace platform {

std::string demangledTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace {

struct Registry {
    std::shared_mutex lock;
    std::unordered_map<std::string, Class*> classes;
};

Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

std::atomic<size_t> nextIvarIndex { 0 };

}

Class::Class(std::string name, Class* superclass, bool isMetaclass, Factory factory)
    : m_name(std::move(name))
    , m_superclass(superclass)
    , m_isMetaclass(isMetaclass)
    , m_factory(std::move(factory))
{
}

Class* Class::define(std::string name, Class* superclass, Factory factory)
{
    auto& classes = registry();
    std::unique_lock guard(classes.lock);
    if (classes.classes.contains(name))
        return nullptr;
    // Class objects live for the life of the process: they are leaked on purpose.
    auto* metaclass = new Class(name, superclass ? superclass->metaclass() : nullptr, true, {});
    auto* cls = new Class(name, superclass, false, std::move(factory));
    cls->setIsa(metaclass);
    if (superclass) {
        // Every metaclass is an instance of the root metaclass, as on the device.
        Class* root = superclass;
        while (root->m_superclass)
            root = root->m_superclass;
        metaclass->setIsa(root->metaclass());
    } else {
        // The root metaclass inherits from the root class, so class objects
        // answer the root's instance methods.
        metaclass->m_superclass = cls;
        metaclass->setIsa(metaclass);
    }
    classes.classes.emplace(cls->m_name, cls);
    return cls;
}

bool Class::isSubclassOf(const Class* other) const
{
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (cls == other)
            return true;
    }
    return false;
}

std::optional<Implementation> Class::ownMethod(std::string_view selector) const
{
    std::shared_lock guard(m_lock);
    auto found = m_methods.find(std::string(selector));
    if (found == m_methods.end())
        return std::nullopt;
    return found->second;
}

std::optional<Implementation> Class::findMethod(std::string_view selector) const
{
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (auto method = cls->ownMethod(selector))
            return method;
    }
    return std::nullopt;
}

bool Class::addMethod(const std::string& selector, Implementation implementation)
{
    std::unique_lock guard(m_lock);
    if (m_methods.contains(selector))
        return false;
    m_methods.emplace(selector, std::move(implementation));
    m_selectorOrder.push_back(selector);
    return true;
}

void Class::setMethod(const std::string& selector, Implementation implementation)
{
    std::unique_lock guard(m_lock);
    auto [slot, inserted] = m_methods.insert_or_assign(selector, std::move(implementation));
    if (inserted)
        m_selectorOrder.push_back(selector);
}

std::vector<std::string> Class::ownSelectors() const
{
    std::shared_lock guard(m_lock);
    return m_selectorOrder;
}

const Ivar* Class::addIvar(const std::string& name)
{
    std::unique_lock guard(m_lock);
    for (auto& ivar : m_ivars) {
        if (ivar->name() == name)
            return ivar.get();
    }
    m_ivars.push_back(std::make_unique<Ivar>(name, this, nextIvarIndex.fetch_add(1)));
    return m_ivars.back().get();
}

const Ivar* Class::findIvar(std::string_view name) const
{
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        std::shared_lock guard(cls->m_lock);
        for (auto& ivar : cls->m_ivars) {
            if (ivar->name() == name)
                return ivar.get();
        }
    }
    return nullptr;
}

std::vector<const Ivar*> Class::ownIvars() const
{
    std::shared_lock guard(m_lock);
    std::vector<const Ivar*> ivars;
    for (auto& ivar : m_ivars)
        ivars.push_back(ivar.get());
    return ivars;
}

Id Class::createInstance()
{
    for (Class* cls = this; cls; cls = cls->m_superclass) {
        if (cls->m_factory) {
            Id instance = cls->m_factory(this);
            if (instance)
                instance->setIsa(this);
            return instance;
        }
    }
    return nullptr;
}

Class* objc_getClass(std::string_view name)
{
    auto& classes = registry();
    std::shared_lock guard(classes.lock);
    auto found = classes.classes.find(std::string(name));
    return found == classes.classes.end() ? nullptr : found->second;
}

Class* object_getClass(const Id& object)
{
    return object ? object->isa() : nullptr;
}

}
