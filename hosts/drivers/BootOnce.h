#pragma once

#include "platform/runtime/Class.h"

#include <string>
#include <vector>

namespace hosts {

struct BootOptions {
    // Off: the process starts without any tweak (the stock device).
    bool loadTweaks = true;
    // Host instance variables the classes are built without, as
    // "Class._name" ("SBLockScreenView._foregroundView"): a host of another
    // build that lacks what other code reads by name.
    std::vector<std::string> withoutIvars = {};
};

// A driven process boots once, and every step of its driver needs it
// booted: either out of order is the caller's mistake, thrown at once
// (std::logic_error, naming the driver).
class BootOnce {
public:
    explicit constexpr BootOnce(const char* driverName)
        : m_driverName(driverName)
    {
    }

    // The boot's first part, the device's start of a program: its classes
    // exist (registerClasses, without the instance variables left out), the
    // process takes the program's bundle identifier, the loader injects the
    // tweaks (whose initialisers install their hooks on those classes) unless
    // asked not to, and only then does the application start, of the class
    // that applicationClass() answers once the classes are there. Answers
    // the tweaks opened, in load order.
    std::vector<std::string> start(const BootOptions&, const char* bundleIdentifier, void (*registerClasses)(), platform::Class* (*applicationClass)()) const;
    // After the boot's last part: from here steps may run.
    void finish() { m_booted = true; }
    // Before every step.
    void require() const;
    bool isBooted() const { return m_booted; }

private:
    const char* m_driverName;
    bool m_booted = false;
};

}
