/*
 * Runs test code in a forked child, so that a hang or a crash there costs one result and not the
 * whole suite. One way brings back only an exit code; the other sends named values through a pipe
 * as key=value lines, which the parent parses into a ChildReport. Both children leave through
 * _exit, which skips the exit handlers and stream buffers inherited from the test program.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

ChildOutcome runInChildProcess(const std::function<int()>& body, std::chrono::milliseconds limit)
{
    pid_t child = fork();
    // A failed fork reads like a timeout: not finished, exit code -1.
    if (child < 0)
        return {};
    if (child == 0)
        _exit(body());
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        // A child ended by a signal counts as finished, with -1. An exit code keeps its low 8
        // bits, so a body returning 256 reads as 0.
        if (done == child)
            return { true, WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
        if (done < 0)
            return {};
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(child, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait returns soon, and it leaves no zombie.
    waitpid(child, &status, 0);
    return {};
}

}

ChildReport inChildProcess(const std::function<void(Observations&)>& scenario, std::chrono::seconds timeLimit)
{
    int channel[2];
    if (pipe(channel) != 0)
        return ChildReport(Observations { { "error", "pipe" } });
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Observations observations;
        try {
            scenario(observations);
        } catch (const std::exception& failure) {
            observations["error"] = failure.what();
        }
        std::string report;
        for (auto& [key, value] : observations)
            report += key + "=" + value + "\n";
        [[maybe_unused]] auto written = write(channel[1], report.data(), report.size());
        // Zero even after an exception, or the parent would replace its message with "child
        // process failed".
        _exit(0);
    }
    // While the parent held a write end, read would never see the end of the report.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    auto deadline = std::chrono::steady_clock::now() + timeLimit;
    bool timedOut = false;
    for (;;) {
        // Worked out anew each round, so neither a signal nor a slow trickle of output extends the
        // limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable { channel[0], POLLIN, 0 };
        int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            kill(child, SIGKILL);
            break;
        }
        ssize_t got = read(channel[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        report.append(buffer, static_cast<size_t>(got));
    }
    close(channel[0]);
    int status = 0;
    // Reaped only after the pipe is drained: a child whose report overfills the pipe blocks in
    // write until someone reads.
    waitpid(child, &status, 0);
    Observations observations;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        // The first '=' divides, so "a=b=c" gives the name "a" and the value "b=c".
        auto equals = line.find('=');
        if (equals != std::string::npos)
            observations[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // Tested first, because a killed child has not exited normally either.
    if (timedOut)
        observations["error"] = "child process did not finish in " + std::to_string(timeLimit.count()) + " s";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        observations["error"] = "child process failed";
    return ChildReport(std::move(observations));
}

ChildReport::ChildReport(Observations observations)
    : m_observations(std::move(observations))
{
    // Keeps an error already reported, and guarantees the entry that operator[] fetches with at().
    m_observations.try_emplace("error");
}

const std::string& ChildReport::operator[](const std::string& name) const
{
    static const std::string neverObserved = "(never observed)";
    auto found = m_observations.find(name);
    if (found != m_observations.end())
        return found->second;
    const std::string& error = m_observations.at("error");
    ADD_FAILURE() << "the child process never observed \"" << name << "\"" << (error.empty() ? std::string() : ": " + error);
    return neverObserved;
}
