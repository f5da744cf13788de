#pragma once

#include "platform/runtime/Class.h"

namespace tessaline::core {

// A host class found by name on first use and kept; while the lookup yields
// nil it is repeated at the next use (the class may appear later, when its
// bundle loads).
class ClassLookup {
public:
    explicit constexpr ClassLookup(const char* name)
        : m_name(name)
    {
    }

    platform::Class* get()
    {
        if (!m_class)
            m_class = platform::objc_getClass(m_name);
        return m_class;
    }
    const char* name() const { return m_name; }

private:
    const char* m_name;
    platform::Class* m_class = nullptr;
};

}
