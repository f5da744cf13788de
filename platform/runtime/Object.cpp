/*
 * Holds the state each runtime object carries: a serial identity, a short list of ivar values and
 * a lazily created map of associated objects.
 */
#include "platform/runtime/Object.h"

#include "platform/runtime/Class.h"

#include <algorithm>

namespace platform {

// Relaxed ordering is enough because the atomic add alone makes each number unique; counting
// starts at 1.
static std::atomic<uint64_t> nextIdentity { 1 };

Object::Object()
    : m_identity(nextIdentity.fetch_add(1, std::memory_order_relaxed))
{
}

Object::~Object() = default;

Id Object::ivarValue(size_t index) const
{
    for (auto& [ivar, value] : m_ivars) {
        if (ivar == index)
            return value;
    }
    return nullptr;
}

void Object::setIvarValue(size_t index, Id value)
{
    for (auto& [ivar, stored] : m_ivars) {
        if (ivar == index) {
            stored = std::move(value);
            return;
        }
    }
    // A nil value still takes a pair, and reads the same as an index never set.
    m_ivars.emplace_back(index, std::move(value));
}

Id Object::associatedObject(uint64_t key) const
{
    if (!m_associations)
        return nullptr;
    auto found = m_associations->find(key);
    return found == m_associations->end() ? Id() : found->second;
}

void Object::setAssociatedObject(uint64_t key, Id value)
{
    // Nil removes the association, and never allocates the map just to do so.
    if (!value) {
        if (m_associations)
            m_associations->erase(key);
        return;
    }
    if (!m_associations)
        m_associations = std::make_unique<std::unordered_map<uint64_t, Id>>();
    (*m_associations)[key] = std::move(value);
}

std::string Object::description() const
{
    return "<" + (m_isa ? m_isa->name() : std::string("?")) + " #" + std::to_string(m_identity) + ">";
}

}
