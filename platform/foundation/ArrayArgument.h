#pragma once

#include "platform/foundation/Array.h"
#include "platform/runtime/MethodBinding.h"

#include <vector>

// Method bindings for C++ members that take a list of objects: the list
// travels as an array. Items of another kind are left out on the way in.
namespace platform::MethodBinding {

template<typename T>
std::vector<Ref<T>> itemsOfKind(const Id& array)
{
    std::vector<Ref<T>> items;
    if (auto given = cast<Array>(array)) {
        for (auto& item : given->items()) {
            if (auto ofKind = cast<T>(item))
                items.push_back(std::move(ofKind));
        }
    }
    return items;
}

template<typename T>
struct Argument<std::vector<Ref<T>>> {
    using Message = Id;
    explicit Argument(const Id& array)
        : m_value(itemsOfKind<T>(array))
    {
    }
    std::vector<Ref<T>>& get() { return m_value; }

private:
    std::vector<Ref<T>> m_value;
};

// An out-parameter: the caller's slot (or none) receives a new array once the
// call is over.
template<typename T>
struct Argument<std::vector<Ref<T>>*> {
    using Message = Id*;
    explicit Argument(Id* slot)
        : m_slot(slot)
        , m_value(slot ? itemsOfKind<T>(*slot) : std::vector<Ref<T>>())
    {
    }
    ~Argument()
    {
        if (m_slot)
            *m_slot = Array::make(std::vector<Id>(m_value.begin(), m_value.end()));
    }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;
    std::vector<Ref<T>>* get() { return m_slot ? &m_value : nullptr; }

private:
    Id* m_slot;
    std::vector<Ref<T>> m_value;
};

}
