#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

struct ChildOutcome {
    bool finished = false; // within the time given; killed otherwise
    int exitCode = -1;     // -1 when it did not exit by itself
};

// Runs `body` in a forked child (its answer is the exit code) and waits for it
// at most `limit`: for what must end, such as a read that must not wait on a
// FIFO, so that a fault fails the test instead of hanging the suite.
ChildOutcome runInChildProcess(const std::function<int()>& body, std::chrono::milliseconds limit = std::chrono::seconds(30));

}
