#pragma once

#include <functional>

// The peak growth of resident memory while `work` runs, in bytes (-1 when it
// cannot be measured). It runs once in a child process whose free heap has
// been handed back to the system first and whose peak so far is reset, so
// the peak is the work's own, above what the child already held.
double peakBytes(const std::function<void()>& work);
