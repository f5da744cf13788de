/*
 * Drives timers, work posted from other threads and readable file descriptors against a clock that
 * callers advance. runFor and runRealTime alternate between runReadyWork, which polls the
 * descriptors and then empties the posted queue, and fireNextTimerDueBy, which runs one timer.
 * Only the posted queue is under a lock; the clock, the timers and the sources have none, so they
 * belong to the loop's own thread.
 */
#include "platform/runtime/RunLoop.h"

#include "platform/runtime/Dispatch.h"

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

RunLoop& RunLoop::main()
{
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop()
    : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

void RunLoop::schedule(double delay, std::function<void()> action)
{
    // The key orders by due time, then by sequence number. At time 2, a delay of 0.5 is keyed 2.5,
    // and a negative delay counts as 0.
    m_timers.emplace(std::make_pair(m_now + std::max(0.0, delay), m_nextSequence++), std::move(action));
}

void RunLoop::post(std::function<void()> action)
{
    {
        std::lock_guard guard(m_postedLock);
        m_posted.push_back(std::move(action));
    }
    // Adding to the eventfd counter makes it readable, which ends a poll that is sleeping in
    // runRealTime. Several posts add up, and one read clears them all.
    uint64_t one = 1;
    [[maybe_unused]] auto written = write(m_wakeFd, &one, sizeof one);
}

void RunLoop::addSource(int fd, std::function<void()> onReadable)
{
    m_sources.push_back({ fd, std::move(onReadable) });
}

void RunLoop::removeSource(int fd)
{
    std::erase_if(m_sources, [fd](const Source& source) { return source.fd == fd; });
}

void RunLoop::runReadyWork(int pollTimeoutMilliseconds)
{
    std::vector<pollfd> fds;
    fds.push_back({ m_wakeFd, POLLIN, 0 });
    for (auto& source : m_sources)
        fds.push_back({ source.fd, POLLIN, 0 });
    if (poll(fds.data(), fds.size(), pollTimeoutMilliseconds) > 0) {
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] auto drained = read(m_wakeFd, &count, sizeof count);
        }
        // Copy first: a callback may add or remove sources.
        auto sources = m_sources;
        // Slot 0 of fds is the wake descriptor, so source i reports in slot i + 1.
        for (size_t i = 0; i < sources.size(); ++i) {
            if (fds[i + 1].revents & (POLLIN | POLLHUP))
                sources[i].onReadable();
        }
    }
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard guard(m_postedLock);
            if (m_posted.empty())
                break;
            action = std::move(m_posted.front());
            m_posted.pop_front();
        }
        // Called with the lock released, so the action may itself post; that work runs in this
        // same pass.
        action();
    }
}

bool RunLoop::fireNextTimerDueBy(double deadline)
{
    if (m_timers.empty() || m_timers.begin()->first.first > deadline)
        return false;
    // Taken out of the map before it runs, so the action is free to schedule more timers.
    auto node = m_timers.extract(m_timers.begin());
    m_now = std::max(m_now, node.key().first);
    node.mapped()();
    return true;
}

void RunLoop::runFor(double seconds)
{
    double deadline = m_now + std::max(0.0, seconds);
    // Work already handed to the global queue finishes first, so what it sends
    // back to the main queue is part of this turn: virtual time stays
    // deterministic.
    do {
        // One timer fires per round, so what it hands over runs before the next one. From time 0,
        // runFor(3) with timers due at 1 and 2 runs them at those times and ends at 3.
        Dispatch::waitForGlobalQueue();
        runReadyWork(0);
    } while (fireNextTimerDueBy(deadline));
    m_now = deadline;
}

void RunLoop::runRealTime(double seconds)
{
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    double startNow = m_now;
    for (;;) {
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        m_now = std::max(m_now, startNow + elapsed);
        while (fireNextTimerDueBy(m_now)) { }
        if (elapsed >= seconds)
            break;
        double nextWake = startNow + seconds;
        if (!m_timers.empty())
            nextWake = std::min(nextWake, m_timers.begin()->first.first);
        // A timer 0.25 seconds away gives a 250 ms sleep. The cap of a minute only makes the loop
        // go round again.
        int timeout = static_cast<int>(std::clamp((nextWake - m_now) * 1000.0, 0.0, 1000.0 * 60));
        runReadyWork(timeout);
    }
    m_now = startNow + seconds;
}

}
