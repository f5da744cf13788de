#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

// The main thread's run loop. It owns the clock that delayed performs,
// animations and transitions are measured on. Tests and the simulator advance
// it in virtual time (runFor), so timing is deterministic and nothing sleeps;
// runRealTime lets a process wait for the outside world (notifications from
// other processes) with the clock following the wall clock.
class RunLoop {
public:
    static RunLoop& main();

    // Seconds on this run loop's clock since the process started it.
    double now() const { return m_now; }

    // A timer: runs `action` on this run loop `delay` seconds from now. Timers
    // with equal due times fire in the order they were scheduled.
    void schedule(double delay, std::function<void()> action);
    size_t pendingTimers() const { return m_timers.size(); }

    // Thread-safe: runs `action` at the next turn of the loop.
    void post(std::function<void()> action);

    // A file descriptor whose readability the loop watches at every turn.
    void addSource(int fd, std::function<void()> onReadable);
    void removeSource(int fd);

    // Advances the clock by `seconds`, running everything that falls due on
    // the way (work handed over from other threads and processes first).
    // runFor(0) runs what is ready now.
    void runFor(double seconds);
    // Like runFor, but the clock follows real time and the loop sleeps until
    // a source or a timer needs it.
    void runRealTime(double seconds);

private:
    RunLoop();
    void runReadyWork(int pollTimeoutMilliseconds);
    bool fireNextTimerDueBy(double deadline);

    double m_now = 0;
    uint64_t m_nextSequence = 0;
    std::map<std::pair<double, uint64_t>, std::function<void()>> m_timers;

    std::mutex m_postedLock;
    std::deque<std::function<void()>> m_posted;
    int m_wakeFd = -1;

    struct Source {
        int fd;
        std::function<void()> onReadable;
    };
    std::vector<Source> m_sources;
};

}
