/*
 * Sends blocks either to the main run loop or to one process-wide pool of detached worker threads.
 * Submitters, workers and waiters share the pool's deque and counters under a single lock.
 */
#include "platform/runtime/Dispatch.h"

#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

class GlobalQueue {
public:
    static GlobalQueue& shared()
    {
        // Leaked: worker threads may still be parked at exit.
        static GlobalQueue* queue = new GlobalQueue;
        return *queue;
    }

    void submit(std::function<void()> block)
    {
        std::lock_guard guard(m_lock);
        // A thread is added only when none is counted idle and fewer than four exist; beyond that,
        // blocks wait in the deque.
        if (m_workerCount < maximumWorkers && m_idleWorkers == 0) {
            ++m_workerCount;
            std::thread([this] { work(); }).detach();
        }
        m_blocks.push_back(std::move(block));
        ++m_unfinished;
        m_available.notify_one();
    }

    // Must not be called from a block of this queue: that block is itself unfinished, so the count
    // could never reach 0.
    void waitUntilIdle()
    {
        std::unique_lock guard(m_lock);
        m_idle.wait(guard, [this] { return m_unfinished == 0; });
    }

private:
    static constexpr size_t maximumWorkers = 4;

    void work()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            ++m_idleWorkers;
            // The condition also covers a block queued before this worker began waiting, whose
            // notification it missed.
            m_available.wait(guard, [this] { return !m_blocks.empty(); });
            --m_idleWorkers;
            auto block = std::move(m_blocks.front());
            m_blocks.pop_front();
            // Blocks run without the lock, so they can submit further blocks and other workers can
            // go on.
            guard.unlock();
            block();
            guard.lock();
            // Counted down only after the block has run. A block that submits another has already
            // raised the count, so it does not touch 0 in between.
            if (--m_unfinished == 0)
                m_idle.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_available;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_blocks;
    size_t m_workerCount = 0;
    size_t m_idleWorkers = 0;
    size_t m_unfinished = 0;
};

}

DispatchQueue dispatch_get_main_queue()
{
    return DispatchQueue::Main;
}

// Both arguments are ignored: there is one global queue.
DispatchQueue dispatch_get_global_queue(long, unsigned long)
{
    return DispatchQueue::GlobalDefault;
}

void dispatch_async(DispatchQueue queue, std::function<void()> block)
{
    if (queue == DispatchQueue::Main)
        RunLoop::main().post(std::move(block));
    else
        GlobalQueue::shared().submit(std::move(block));
}

// Blocks posted to the main queue are not waited for.
void Dispatch::waitForGlobalQueue()
{
    GlobalQueue::shared().waitUntilIdle();
}

}
