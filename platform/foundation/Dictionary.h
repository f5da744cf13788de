#pragma once

#include "platform/runtime/Object.h"

#include <map>
#include <string>
#include <string_view>

namespace platform {

// "NSDictionary" / "NSMutableDictionary" with string keys, the only keys a
// property list has. Keys iterate in sorted order.
class Dictionary final : public Object {
public:
    using Entries = std::map<std::string, Id, std::less<>>;

    static Class* staticClass();
    static Ref<Dictionary> make(Entries entries = {});

private:
    friend class Construction;
    explicit Dictionary(Entries entries)
        : m_entries(std::move(entries))
    {
    }

public:
    const Entries& entries() const { return m_entries; }
    size_t count() const { return m_entries.size(); }
    Id objectForKey(std::string_view key) const;
    // A nil value removes the key.
    void setObject(const std::string& key, Id value);
    Ref<Dictionary> mutableCopy() const { return make(m_entries); }

private:
    Entries m_entries;
};

}
