#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <variant>

namespace platform {

// "NSNumber": a boolean, an integer or a real number.
class Number final : public Object {
public:
    using Value = std::variant<bool, int64_t, double>;

    static Class* staticClass();
    static Ref<Number> make(Value);

private:
    friend class Construction;
    explicit Number(Value value)
        : m_value(value)
    {
    }

public:
    const Value& value() const { return m_value; }
    bool isBoolean() const { return std::holds_alternative<bool>(m_value); }
    bool isReal() const { return std::holds_alternative<double>(m_value); }
    bool boolValue() const;
    int64_t integerValue() const;
    double doubleValue() const;
    std::string description() const override;

private:
    Value m_value;
};

}
