#pragma once

#include <string>

// The wall clock the lock screen shows. The simulated device always shows
// the same moment, so that every picture of it can be compared with the
// last: the time the platform's own pictures show, on a Tuesday in March.
namespace springboard::DeviceClock {
std::string timeText();
std::string dateText();
}
