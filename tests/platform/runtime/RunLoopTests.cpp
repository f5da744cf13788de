/*
 * Checks when and in what order the main run loop runs its work: timers, delayed performs and
 * blocks sent to the main queue. Nothing runs until a test turns the loop with runFor. The loop is
 * shared and many closures refer to a test's local variables, so each test runs out what it
 * scheduled before it returns.
 */
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace platform;

TEST(RunLoop, TimersFireInDueOrderThenSchedulingOrderOnTheVirtualClock)
{
    auto& loop = RunLoop::main();
    std::vector<std::string> fired;
    double start = loop.now();
    loop.schedule(0.3, [&] { fired.push_back("0.3"); });
    loop.schedule(0.1, [&] { fired.push_back("0.1a"); });
    loop.schedule(0.1, [&] { fired.push_back("0.1b"); });
    loop.schedule(0.05, [&] {
        fired.push_back("0.05");
        // Scheduled while running, still inside the window.
        loop.schedule(0.01, [&] { fired.push_back("0.06"); });
    });
    // The nested timer is due at 0.05 + 0.01 = 0.06 and so overtakes the two at 0.1. The one at
    // 0.3 waits for the next call.
    loop.runFor(0.2);
    EXPECT_EQ(fired, (std::vector<std::string> { "0.05", "0.06", "0.1a", "0.1b" }));
    EXPECT_DOUBLE_EQ(loop.now(), start + 0.2);
    loop.runFor(0.1);
    EXPECT_EQ(fired.back(), "0.3");
}

TEST(RunLoop, DelayedPerformSendsTheSelectorLater)
{
    static int calls = 0;
    static Id received;
    Class* cls = Class::define("TestDelayedPerformer", rootClass());
    cls->setMethod("poke:", method<void(Id, Id)>([](Id, Id argument) { ++calls; received = argument; }));
    cls->setMethod("poke", method<void(Id)>([](Id) { ++calls; }));
    Id target = send<Id>(cls, "new");
    Id argument = newPlainObject();
    send(target, "performSelector:withObject:afterDelay:", "poke:", argument, 0.1);
    send(target, "performSelector:withObject:afterDelay:", "poke", nullptr, 0.1);
    RunLoop::main().runFor(0.05);
    EXPECT_EQ(calls, 0);
    RunLoop::main().runFor(0.05);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(received, argument);
    // The static would otherwise hold on to the argument after the test.
    received = nullptr;
}

TEST(Dispatch, GlobalQueueWorkCompletesOnTheMainQueueAtTheNextTurn)
{
    std::atomic<int> backgroundRuns = 0;
    std::vector<int> completions;
    auto mainThread = std::this_thread::get_id();
    bool completionsOnMain = true;
    for (int i = 0; i < 8; ++i) {
        // `completions` has no lock, which works as long as the inner blocks run on the main
        // thread. The count is atomic because background blocks may overlap.
        dispatch_async(dispatch_get_global_queue(0, 0), [&, i] {
            ++backgroundRuns;
            dispatch_async(dispatch_get_main_queue(), [&, i] {
                completionsOnMain = completionsOnMain && std::this_thread::get_id() == mainThread;
                completions.push_back(i);
            });
        });
    }
    EXPECT_TRUE(completions.empty()) << "completions never run before the run loop turns";
    // The clock does not advance, yet this turn must see all eight background blocks through to
    // their completions.
    RunLoop::main().runFor(0);
    EXPECT_EQ(backgroundRuns, 8);
    EXPECT_EQ(completions.size(), 8u);
    EXPECT_TRUE(completionsOnMain);
}
