/*
 * Keeps an ordered list of object references in a vector, handed over whole at construction and
 * extended in place by addObject.
 */
#pragma once

#include "platform/runtime/Object.h"

#include <vector>

namespace platform {

// "NSArray" / "NSMutableArray".
class Array final : public Object {
public:
    static Class* staticClass();
    static Ref<Array> make(std::vector<Id> items = {});

private:
    friend class Construction;
    explicit Array(std::vector<Id> items)
        : m_items(std::move(items))
    {
    }

public:
    const std::vector<Id>& items() const { return m_items; }
    size_t count() const { return m_items.size(); }
    // An index past the end gives an empty Id: with two items, index 2 returns Id().
    Id objectAtIndex(size_t index) const { return index < m_items.size() ? m_items[index] : Id(); }
    void addObject(Id item) { m_items.push_back(std::move(item)); }

private:
    std::vector<Id> m_items;
};

}
