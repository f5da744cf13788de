#include "platform/runtime/Class.h"

#include <array>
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

// Counts every change to any class's methods: a class's cache of answers is
// good while the count is the one it was filled at. Methods change while the
// hosts set up and the hooks go in; after that, never.
std::atomic<uint64_t> methodsGeneration { 1 };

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

const Implementation* Class::ownMethod(SEL selector) const
{
    if (!selector)
        return nullptr;
    std::shared_lock guard(m_lock);
    auto found = m_methods.find(selector);
    return found == m_methods.end() ? nullptr : found->second;
}

namespace {

// The answers of recent look-ups, per thread so that reading them takes no
// lock: a slot is good while its generation is the current one.
struct RememberedAnswer {
    const Class* cls = nullptr;
    SEL selector = nullptr;
    const Implementation* method = nullptr;
    uint64_t generation = 0;
};
constexpr size_t rememberedAnswers = 1024;
thread_local std::array<RememberedAnswer, rememberedAnswers> answers;

size_t answerSlot(const Class* cls, SEL selector)
{
    auto mixed = (reinterpret_cast<uintptr_t>(cls) >> 4) * 31 + (reinterpret_cast<uintptr_t>(selector) >> 3);
    return (mixed ^ (mixed >> 10)) % rememberedAnswers;
}

}

const Implementation* Class::findMethod(SEL selector) const
{
    if (!selector)
        return nullptr;
    uint64_t generation = methodsGeneration.load(std::memory_order_acquire);
    RememberedAnswer& answer = answers[answerSlot(this, selector)];
    if (answer.cls == this && answer.selector == selector && answer.generation == generation)
        return answer.method;
    const Implementation* method = nullptr;
    for (const Class* cls = this; cls && !method; cls = cls->m_superclass)
        method = cls->ownMethod(selector);
    // An answer found while the methods changed may be stale: it is kept under
    // the generation it started from, which is no longer current.
    answer = { this, selector, method, generation };
    return method;
}

void Class::defineMethod(SEL selector, Implementation implementation)
{
    m_bodies.push_back(std::move(implementation));
    auto [slot, inserted] = m_methods.insert_or_assign(selector, &m_bodies.back());
    if (inserted)
        m_selectorOrder.push_back(selector);
    methodsGeneration.fetch_add(1, std::memory_order_acq_rel);
}

bool Class::addMethod(const std::string& selector, Implementation implementation)
{
    SEL name = sel_registerName(selector);
    std::unique_lock guard(m_lock);
    if (m_methods.contains(name))
        return false;
    defineMethod(name, std::move(implementation));
    return true;
}

void Class::setMethod(const std::string& selector, Implementation implementation)
{
    SEL name = sel_registerName(selector);
    std::unique_lock guard(m_lock);
    defineMethod(name, std::move(implementation));
}

std::vector<std::string> Class::ownSelectors() const
{
    std::shared_lock guard(m_lock);
    std::vector<std::string> selectors;
    for (SEL selector : m_selectorOrder)
        selectors.push_back(*selector);
    return selectors;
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
