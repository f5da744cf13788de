#pragma once

#include "platform/runtime/Object.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// "NSOperationQueue": runs blocks in the order added, one at a time, on a
// background thread of its own (started with the first block), unless the
// queue is suspended. The main queue ("mainQueue") hands its blocks to the
// main run loop instead. A queue that goes away lets its running block
// finish and drops the ones still waiting.
class OperationQueue final : public Object {
public:
    static Class* staticClass();
    static Ref<OperationQueue> create();
    static Ref<OperationQueue> mainQueue();
    // Whether the caller runs on the thread that started the process.
    static bool isMainThread();

    void addOperation(std::function<void()>);
    bool isSuspended() const;
    void setSuspended(bool);
    // Blocks until every block added so far has run (the queue must not be
    // suspended, or it waits for good).
    void waitUntilAllOperationsAreFinished();
    // Blocks until no queue that is not suspended has a block waiting or
    // running: for drivers that run the main loop in virtual time, so that
    // what the background hands to the main queue is there at the next turn.
    static void waitUntilBackgroundWorkIsDone();

    ~OperationQueue() override;

private:
    friend class Construction;
    explicit OperationQueue(bool main);
    void work();

    bool m_main;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_waiting;
    bool m_suspended = false;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}
