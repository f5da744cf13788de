#include "TemporaryDeviceRoot.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/FileManager.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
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

// Another program observing names, started afresh (a forked child would
// share this process's centre); it drains only when told to.
class ObserverProcess {
public:
    explicit ObserverProcess(const std::vector<std::string>& names)
    {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        for (int fd : { input[0], input[1], output[0], output[1] })
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char*> arguments { const_cast<char*>(NOTIFICATION_OBSERVER_PATH) };
        for (auto& name : names)
            arguments.push_back(const_cast<char*>(name.c_str()));
        arguments.push_back(nullptr);
        if (posix_spawn(&m_pid, NOTIFICATION_OBSERVER_PATH, &actions, nullptr, arguments.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~ObserverProcess()
    {
        close(m_input);
        close(m_output);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }

    // The next line it prints; "timed out" if none comes within ten seconds.
    std::string line()
    {
        while (m_buffer.find('\n') == std::string::npos) {
            pollfd readable { m_output, POLLIN, 0 };
            char chunk[4096];
            ssize_t got = poll(&readable, 1, 10000) == 1 ? read(m_output, chunk, sizeof chunk) : -1;
            if (got <= 0)
                return "timed out";
            m_buffer.append(chunk, static_cast<size_t>(got));
        }
        size_t end = m_buffer.find('\n');
        std::string first = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return first;
    }

    // Runs its run loop once and answers the names it was given there.
    std::vector<std::string> drain()
    {
        [[maybe_unused]] auto written = write(m_input, "drain\n", 6);
        std::vector<std::string> names;
        for (std::string name; (name = line()) != "end" && name != "timed out";)
            names.push_back(name);
        return names;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_buffer;
};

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

// Two programs: the observer is busy while a third party posts one name until
// its FIFO is full (a settings page that posts on every slider move), and then
// another name once. Nothing is lost, and repeats still coalesce.
TEST(DarwinNotifications, ABusyObserversFullFifoLosesNoName)
{
    testing_support::TemporaryDeviceRoot root;
    const std::string busy = "com.example.tessaline.settingschanged.by.a.slider.moving.quickly";
    const std::string other = "com.example.tessaline.themechanged";
    ObserverProcess observer({ busy, other });
    ASSERT_EQ(observer.line(), "ready");
    ASSERT_EQ(fifos().size(), 1u);
    auto* center = CFNotificationCenterGetDarwinNotifyCenter();

    // Posted until a post no longer fits, as the FIFO itself says.
    auto fifoPath = root.hostPath(std::string(DarwinNotifications::folder) + "/" + fifos()[0]);
    int fifo = open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    int queued = -1, before = -2, posts = 0;
    for (; posts < 100000 && queued != before; ++posts) {
        before = queued;
        CFNotificationCenterPostNotification(center, busy, nullptr, nullptr, true);
        ioctl(fifo, FIONREAD, &queued);
    }
    close(fifo);
    ASSERT_EQ(queued, before) << "the FIFO never filled";
    for (int i = 0; i < 100; ++i)
        CFNotificationCenterPostNotification(center, busy, nullptr, nullptr, true);
    CFNotificationCenterPostNotification(center, other, nullptr, nullptr, true);

    EXPECT_EQ(observer.drain(), (std::vector<std::string> { busy, other })) << "after " << posts << " posts";
    CFNotificationCenterPostNotification(center, other, nullptr, nullptr, true);
    EXPECT_EQ(observer.drain(), std::vector<std::string> { other }) << "each drained record is gone";
    EXPECT_TRUE(observer.drain().empty());
}
