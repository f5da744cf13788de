#pragma once

#include "platform/runtime/Ref.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {

class Class;
class Object;
using Id = Ref<Object>;

// The root of every runtime object. Identity is a serial number that is never
// reused, so a key taken from a freed object can never name a new one.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() const
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    uint32_t referenceCount() const { return m_refCount.load(std::memory_order_relaxed); }

    Class* isa() const { return m_isa; }
    uint64_t identity() const { return m_identity; }

    // Instance-variable values by Ivar::index(). Indices are unique across all
    // classes, so an object keeps only the few it has set, as pairs.
    Id ivarValue(size_t index) const;
    void setIvarValue(size_t index, Id value);

    // Associated objects of which this object is the owner.
    Id associatedObject(uint64_t key) const;
    void setAssociatedObject(uint64_t key, Id value);

    // What the object says of itself in a log line.
    virtual std::string description() const;

protected:
    Object();

private:
    friend class Class;
    friend class Construction;
    void setIsa(Class* cls) { m_isa = cls; }

    mutable std::atomic<uint32_t> m_refCount { 1 };
    Class* m_isa = nullptr;
    uint64_t m_identity;
    std::vector<std::pair<size_t, Id>> m_ivars;
    std::unique_ptr<std::unordered_map<uint64_t, Id>> m_associations;
};

// The one way into the constructor of a runtime object's C++ type. Those types
// keep their constructors non-public and befriend this class, so that an
// object can only come from make<T> or makeOfClass, which adopt its first
// reference: `new View` does not compile, and `Ref<View> v = new View` cannot
// leak its extra reference.
class Construction {
    template<typename T, typename... Args>
    static Ref<T> adoptNew(Class* cls, Args&&... args)
    {
        static_assert(!std::is_constructible_v<T, Args&&...>,
            "a runtime object's constructors are non-public, with `friend class platform::Construction;`, so that only make<T> and makeOfClass create it");
        auto object = Ref<T>::adopt(new T(std::forward<Args>(args)...));
        object->setIsa(cls);
        return object;
    }

    template<typename T, typename... Args>
    friend Ref<T> make(Args&&...);
    template<typename T, typename... Args>
    friend Ref<T> makeOfClass(Class*, Args&&...);
};

// Creates a C++-backed runtime object of the runtime class the C++ type stands
// for (T::staticClass()).
template<typename T, typename... Args>
Ref<T> make(Args&&... args)
{
    return Construction::adoptNew<T>(T::staticClass(), std::forward<Args>(args)...);
}

// Creates a C++ T whose runtime class is a subclass of T's (a host or library
// class defined in the runtime on top of a platform class).
template<typename T, typename... Args>
Ref<T> makeOfClass(Class* cls, Args&&... args)
{
    return Construction::adoptNew<T>(cls, std::forward<Args>(args)...);
}

template<typename T>
Ref<T> cast(const Id& object)
{
    return Ref<T>::retain(dynamic_cast<T*>(object.get()));
}

}
