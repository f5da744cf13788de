#include "TemporaryDeviceRoot.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/FileManager.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

int deliveries = 0;
std::string lastName;

void countDelivery(NotifyCenter*, void*, const Id& name, const void*, const Id&)
{
    ++deliveries;
    lastName = name ? name->description() : "";
}

// Runs `body` in a separate process and waits for it.
template<typename Body>
int inChildProcess(Body body)
{
    pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> fifos()
{
    std::vector<std::string> names;
    for (auto& name : FileManager::contentsOfDirectory(DarwinNotifications::folder)) {
        if (name.ends_with(".fifo"))
            names.push_back(name);
    }
    return names;
}

}

// One test: a process has one notification centre and one FIFO for its life.
TEST(DarwinNotifications, PostsFromAnotherProcessReachObserversOnceEachRunLoopTurn)
{
    testing_support::TemporaryDeviceRoot root;
    auto* center = CFNotificationCenterGetDarwinNotifyCenter();

    // A process that observed and died without cleaning up leaves its FIFO;
    // the next post finds no reader there and removes it.
    inChildProcess([] {
        CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), nullptr, countDelivery, "test.changed", nullptr, SuspensionBehavior::Coalesce);
    });
    EXPECT_EQ(fifos().size(), 1u);
    // Nobody observes any more: a post does nothing but tidy up.
    CFNotificationCenterPostNotification(center, "test.changed", nullptr, nullptr, true);
    RunLoop::main().runFor(0);
    EXPECT_EQ(deliveries, 0);
    EXPECT_TRUE(fifos().empty());

    CFNotificationCenterAddObserver(center, nullptr, countDelivery, "test.changed", nullptr, SuspensionBehavior::Coalesce);
    ASSERT_EQ(fifos().size(), 1u);

    EXPECT_EQ(inChildProcess([&] {
        auto* childCenter = CFNotificationCenterGetDarwinNotifyCenter();
        CFNotificationCenterPostNotification(childCenter, "test.changed", nullptr, nullptr, true);
        CFNotificationCenterPostNotification(childCenter, "test.changed", nullptr, nullptr, true);
        CFNotificationCenterPostNotification(childCenter, "test.other", nullptr, nullptr, true);
    }), 0);
    EXPECT_EQ(deliveries, 0) << "delivered on the observer's run loop, not at the post";
    RunLoop::main().runFor(0);
    EXPECT_EQ(deliveries, 1) << "two posts before the run loop ran coalesce into one";
    EXPECT_EQ(lastName, "test.changed");

    inChildProcess([&] { CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(), "test.changed", nullptr, nullptr, true); });
    RunLoop::main().runFor(0.1);
    EXPECT_EQ(deliveries, 2);

    CFNotificationCenterPostNotification(center, "test.changed", nullptr, nullptr, true);
    RunLoop::main().runFor(0);
    EXPECT_EQ(deliveries, 3) << "a process receives its own posts too";
}
