/*
 * Runs queued blocks on one worker thread per queue, apart from the main queue. addOperation()
 * puts a block at the back of m_waiting and work() takes it from the front, both under m_lock, and
 * m_changed wakes the worker and the waiters. A process-wide count of blocks, under busyLock,
 * serves waitUntilBackgroundWorkIsDone(). busyLock is taken while m_lock is held, so code that
 * holds busyLock must not take a queue's m_lock.
 */
#include "platform/foundation/OperationQueue.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RunLoop.h"

namespace platform {

using namespace MethodBinding;

namespace {

// Set during static initialisation, so it names whichever thread performs that.
const std::thread::id processMainThread = std::this_thread::get_id();

// Blocks waiting in queues that are not suspended, and blocks running.
std::mutex busyLock;
std::condition_variable busyChanged;
size_t busyBlocks = 0;

void addBusy(size_t count)
{
    std::lock_guard guard(busyLock);
    busyBlocks += count;
}

void removeBusy(size_t count)
{
    std::lock_guard guard(busyLock);
    busyBlocks -= count;
    if (busyBlocks == 0)
        busyChanged.notify_all();
}

}

Class* OperationQueue::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("NSOperationQueue", rootClass(), [](Class* cls) { return Id(makeOfClass<OperationQueue>(cls, false)); });
        c->metaclass()->setMethod("mainQueue", method<Id(Id)>([](Id) { return Id(mainQueue()); }));
        c->setMethod("addOperationWithBlock:", method<void(Id, std::function<void()>)>([](Id self, std::function<void()> block) {
            if (auto queue = cast<OperationQueue>(self); queue && block)
                queue->addOperation(std::move(block));
        }));
        c->setMethod("isSuspended", getter<&OperationQueue::isSuspended>());
        c->setMethod("setSuspended:", setter<&OperationQueue::setSuspended>());
        c->setMethod("waitUntilAllOperationsAreFinished", command<&OperationQueue::waitUntilAllOperationsAreFinished>());
        return c;
    }();
    return cls;
}

Ref<OperationQueue> OperationQueue::create()
{
    return makeOfClass<OperationQueue>(staticClass(), false);
}

Ref<OperationQueue> OperationQueue::mainQueue()
{
    // The leaked reference keeps this queue alive until the process ends, so its destructor does
    // not run at exit.
    static OperationQueue* queue = makeOfClass<OperationQueue>(staticClass(), true).leak();
    return Ref<OperationQueue>::retain(queue);
}

bool OperationQueue::isMainThread()
{
    return std::this_thread::get_id() == processMainThread;
}

OperationQueue::OperationQueue(bool main)
    : m_main(main)
{
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard guard(m_lock);
        m_stopping = true;
        // A suspended queue's waiting blocks left the count when it was suspended; taking them off
        // again would wrap the unsigned count.
        if (!m_suspended)
            removeBusy(m_waiting.size());
        m_waiting.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        // The last reference can go on the queue's own thread, from inside a
        // block that held it.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void OperationQueue::addOperation(std::function<void()> block)
{
    if (m_main) {
        RunLoop::main().post(std::move(block));
        return;
    }
    {
        std::lock_guard guard(m_lock);
        m_waiting.push_back(std::move(block));
        // Counted before m_lock is released, so the worker cannot finish the block and subtract it
        // first.
        if (!m_suspended)
            addBusy(1);
        // Checked under m_lock, so two callers adding at once cannot both start a worker.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { work(); });
    }
    m_changed.notify_all();
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard guard(m_lock);
    return m_suspended;
}

void OperationQueue::setSuspended(bool suspended)
{
    {
        std::lock_guard guard(m_lock);
        // Only a real change moves the count. With three blocks waiting, suspending takes off
        // three and suspending again takes off none. A running block has left m_waiting and stays
        // counted.
        if (suspended && !m_suspended)
            removeBusy(m_waiting.size());
        else if (!suspended && m_suspended)
            addBusy(m_waiting.size());
        m_suspended = suspended;
    }
    m_changed.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    // The main queue's blocks go to the run loop and never enter m_waiting, so there is nothing
    // here to wait on.
    if (m_main)
        return;
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [this] { return (m_waiting.empty() && !m_running) || m_stopping; });
}

void OperationQueue::waitUntilBackgroundWorkIsDone()
{
    std::unique_lock guard(busyLock);
    busyChanged.wait(guard, [] { return busyBlocks == 0; });
}

void OperationQueue::work()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return m_stopping || (!m_suspended && !m_waiting.empty()); });
        if (m_stopping)
            return;
        auto block = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_running = true;
        // The block runs without the lock, so it can add to this queue or suspend it without
        // deadlock.
        guard.unlock();
        block();
        guard.lock();
        m_running = false;
        // The block stays counted from waiting through running, so the count cannot touch zero
        // between the two.
        removeBusy(1);
        m_changed.notify_all();
    }
}

// Defines the runtime class during static initialisation, without waiting for a first use from
// C++.
[[maybe_unused]] static Class* const registered = OperationQueue::staticClass();

}
