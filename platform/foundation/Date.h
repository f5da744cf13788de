/*
 * Wraps one double as a runtime object, fixed at construction.
 */
#pragma once

#include "platform/runtime/Object.h"

namespace platform {

// "NSDate": a moment, as seconds since 2001-01-01 00:00:00 UTC.
class Date final : public Object {
public:
    static Class* staticClass();
    static Ref<Date> make(double secondsSinceReferenceDate);

private:
    friend class Construction;
    explicit Date(double seconds)
        : m_seconds(seconds)
    {
    }

public:
    // Negative for moments before the reference date; fractions count, so 1.5 is a second and a
    // half after it.
    double secondsSinceReferenceDate() const { return m_seconds; }

private:
    double m_seconds;
};

}
