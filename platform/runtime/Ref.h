#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

// A strong, nil-able reference to a reference-counted object. The object must
// provide retain() and release(); objects start with one reference, which
// adopt() takes over. A raw pointer never becomes a Ref by itself: a new
// object is adopted (its first reference is taken over, as make<T> does), an
// object someone else owns is retained, and each says so at the call.
template<typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(const Ref& other)
        : m_ptr(other.m_ptr)
    {
        if (m_ptr)
            m_ptr->retain();
    }
    Ref(Ref&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }
    template<typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other)
        : m_ptr(other.get())
    {
        if (m_ptr)
            m_ptr->retain();
    }
    template<typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& other)
        : m_ptr(other.leak())
    {
    }
    ~Ref()
    {
        if (m_ptr)
            m_ptr->release();
    }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    // Takes over the reference a new object starts with.
    static Ref adopt(T* object)
    {
        Ref ref;
        ref.m_ptr = object;
        return ref;
    }

    // Adds a reference to an object that is already owned elsewhere: `this`,
    // a back-pointer, an object a raw pointer was handed out for.
    static Ref retain(T* object)
    {
        Ref ref;
        ref.m_ptr = object;
        if (object)
            object->retain();
        return ref;
    }

    T* leak() { return std::exchange(m_ptr, nullptr); }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    template<typename U>
    bool operator==(const Ref<U>& other) const { return static_cast<const void*>(m_ptr) == static_cast<const void*>(other.get()); }
    bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }

private:
    T* m_ptr = nullptr;
};

}

template<typename T>
struct std::hash<platform::Ref<T>> {
    size_t operator()(const platform::Ref<T>& ref) const noexcept { return std::hash<const void*>()(ref.get()); }
};
