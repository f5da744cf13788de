// Background operation queues, and the wait for their work that drivers use
// before the main loop's next turn in virtual time.
#include "platform/foundation/OperationQueue.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;

TEST(OperationQueue, TheWaitForBackgroundWorkCoversRunningQueuesNotSuspendedOnes)
{
    auto running = OperationQueue::create();
    auto suspended = OperationQueue::create();
    suspended->setSuspended(true);
    std::atomic<bool> ran { false };
    std::atomic<bool> ranWhileSuspended { false };
    bool handedOver = false;
    suspended->addOperation([&] { ranWhileSuspended = true; });
    running->addOperation([&] {
        // Long enough that a wait that does not wait would see it unfinished.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ran = true;
        OperationQueue::mainQueue()->addOperation([&] { handedOver = true; });
    });
    // Returns although the suspended queue still holds a block.
    OperationQueue::waitUntilBackgroundWorkIsDone();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ranWhileSuspended);
    RunLoop::main().runFor(0);
    EXPECT_TRUE(handedOver);

    suspended->setSuspended(false);
    OperationQueue::waitUntilBackgroundWorkIsDone();
    EXPECT_TRUE(ranWhileSuspended);
}
