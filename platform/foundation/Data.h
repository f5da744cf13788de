/*
 * Wraps a byte vector as a runtime object, taking it over at construction.
 */
#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <vector>

namespace platform {

// "NSData": an immutable byte string.
class Data final : public Object {
public:
    static Class* staticClass();
    static Ref<Data> make(std::vector<uint8_t> bytes);

private:
    friend class Construction;
    explicit Data(std::vector<uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }

public:
    // A reference into this object, valid only while the object lives.
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

}
