#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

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

// The library's initialisers and globals, and a host's classes and
// singletons, exist once per process, so each scenario runs in a child
// process of its own. The child reports what it observed as named values;
// one that has not finished within `timeLimit` is killed and reported as an
// "error" (a load that hangs fails its test).
using Observations = std::map<std::string, std::string>;

// What a scenario's child process reported, read by name. A name the child
// never wrote fails the test and reads as "(never observed)": read from a
// plain map it would be an empty text, and pass wherever an empty one is
// expected. The child writes "error" only when it fails, so that one reads
// as "" otherwise.
class ChildReport {
public:
    explicit ChildReport(Observations);
    const std::string& operator[](const std::string& name) const;
    // Everything, for a test that compares the whole report.
    const Observations& all() const { return m_observations; }

private:
    Observations m_observations;
};

ChildReport inChildProcess(const std::function<void(Observations&)>& scenario, std::chrono::seconds timeLimit = std::chrono::seconds(60));
