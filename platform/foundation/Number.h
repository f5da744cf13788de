#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <variant>

namespace platform {

// "NSNumber": a boolean, an integer or a real number. An integer above
// INT64_MAX (legal in both property-list forms) is kept unsigned, so that it
// is written back as it was read; every unsigned value that 64 signed bits
// hold is made signed, so that equal numbers have one form.
class Number final : public Object {
public:
    using Value = std::variant<bool, int64_t, double, uint64_t>;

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
    bool isUnsigned() const { return std::holds_alternative<uint64_t>(m_value); }
    bool boolValue() const;
    // An unsigned value wraps to its two's complement, as on the device.
    int64_t integerValue() const;
    // The value of integerValue() taken as unsigned for the other kinds.
    uint64_t unsignedLongLongValue() const;
    double doubleValue() const;
    std::string description() const override;

private:
    Value m_value;
};

}
