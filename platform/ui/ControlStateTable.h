#pragma once

#include "platform/runtime/Object.h"

#include <map>

namespace platform {

// Values a control keeps per state (images, titles, colours). A state
// without a value of its own shows the normal state's.
template<typename T>
class ControlStateTable {
public:
    // A nil value removes the state's own value.
    void set(long state, Ref<T> value)
    {
        if (value)
            m_values[state] = std::move(value);
        else
            m_values.erase(state);
    }

    Ref<T> forState(long state) const
    {
        auto found = m_values.find(state);
        if (found == m_values.end())
            found = m_values.find(0);
        return found == m_values.end() ? Ref<T>() : found->second;
    }

private:
    std::map<long, Ref<T>> m_values;
};

}
