#pragma once

#include <stdexcept>
#include <string>

namespace hosts {

// A driven process boots once, and every step of its driver needs it
// booted: either out of order is the caller's mistake, thrown at once
// (std::logic_error, naming the driver).
class BootOnce {
public:
    explicit constexpr BootOnce(const char* driverName)
        : m_driverName(driverName)
    {
    }

    // Before the boot's first step.
    void begin() const
    {
        if (m_booted)
            throw std::logic_error(std::string(m_driverName) + ": a process boots once");
    }
    // After its last: from here steps may run.
    void finish() { m_booted = true; }
    // Before every step.
    void require() const
    {
        if (!m_booted)
            throw std::logic_error(std::string(m_driverName) + ": boot() first");
    }
    bool isBooted() const { return m_booted; }

private:
    const char* m_driverName;
    bool m_booted = false;
};

}
