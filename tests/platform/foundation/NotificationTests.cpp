#include "TemporaryDeviceRoot.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/FileManager.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

// The pending folder beside a FIFO of the notifyd folder.
std::string pendingFolderOf(const std::string& fifo)
{
    return std::string(DarwinNotifications::folder) + "/" + fifo.substr(0, fifo.size() - std::string_view(".fifo").size()) + ".pending";
}

// The name a pending record of `name` is kept under, with `counter` after
// its hash (FNV-1a) for names whose hashes meet.
std::string recordName(std::string_view name, int counter)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(key) + "-" + std::to_string(counter);
}

// Files a user keeps in the root, some named as the centre names what it
// writes, and whether each is still there.
const std::vector<std::string> keptFiles = { "/var/mobile/Media/Music/Song.m4a", "/var/mobile/Media/Music/0123456789abcdef-0",
    "/Library/Application Support/Tessaline/Themes/Tilt/iPhone/Metrics.plist",
    "/Library/Application Support/Tessaline/Themes/Tilt/iPhone/.0123456789abcdef-1-2" };
void writeKeptFiles(const testing_support::TemporaryDeviceRoot& root)
{
    for (auto& file : keptFiles)
        root.writeFile(file, "kept");
}
void expectKeptFiles(const testing_support::TemporaryDeviceRoot& root)
{
    for (auto& file : keptFiles)
        EXPECT_TRUE(std::filesystem::exists(root.hostPath(file))) << file;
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

    // Under the names the first records of `busy` would take, what is no
    // record of the centre's: a link to a user's file, and a file longer
    // than any name. Posts pass over them, and no drain removes them.
    writeKeptFiles(root);
    auto pendingFolder = root.hostPath(pendingFolderOf(fifos()[0]));
    std::filesystem::create_symlink(keptFiles[0], pendingFolder / recordName(busy, 0));
    std::ofstream(pendingFolder / recordName(busy, 1)) << std::string(DarwinNotifications::maximumNameLength + 1, 'x');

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
    EXPECT_TRUE(std::filesystem::is_symlink(pendingFolder / recordName(busy, 0)));
    EXPECT_TRUE(std::filesystem::is_regular_file(pendingFolder / recordName(busy, 1)));
    expectKeptFiles(root);
}

// What stands where a dead observer's pending folder was (a link into the
// user's files, or a folder a package installed there) is not the
// observer's: the post that finds the dead FIFO removes that, and only that.
TEST(DarwinNotifications, APostLeavesWhatStandsInPlaceOfAPendingFolder)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> arrange;
    };
    const Case cases[] = {
        { "a link to the music library", [](auto& pending) { std::filesystem::create_symlink("/var/mobile/Media/Music", pending); } },
        { "a link to a theme's family folder",
            [](auto& pending) { std::filesystem::create_symlink("/Library/Application Support/Tessaline/Themes/Tilt/iPhone", pending); } },
        { "a relative link to the music library",
            [](auto& pending) { std::filesystem::create_symlink("../../mobile/Media/Music", pending); } },
        { "a folder of another mode", [](auto& pending) {
            std::filesystem::create_directory(pending);
            std::ofstream(pending / "0123456789abcdef-0") << "test.changed";
            chmod(pending.c_str(), 0755);
        } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TemporaryDeviceRoot root;
        writeKeptFiles(root);
        EXPECT_TRUE(FileManager::createDirectory(DarwinNotifications::folder));
        auto fifo = root.hostPath(std::string(DarwinNotifications::folder) + "/1-x.fifo");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        auto pending = root.hostPath(pendingFolderOf("1-x.fifo"));
        c.arrange(pending);
        auto before = std::filesystem::symlink_status(pending).type();

        EXPECT_TRUE(DarwinNotifications::post("x"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(fifo))) << "the dead FIFO is removed";
        EXPECT_EQ(std::filesystem::symlink_status(pending).type(), before);
        expectKeptFiles(root);
        if (std::filesystem::is_directory(std::filesystem::symlink_status(pending))) {
            EXPECT_TRUE(std::filesystem::exists(pending / "0123456789abcdef-0"));
        }
    }
}

// A running observer's pending folder swapped for a link: its drains and its
// exit go through the folder it made, never through the link.
TEST(DarwinNotifications, AnObserverWhosePendingFolderIsSwappedForALinkLeavesItsTarget)
{
    testing_support::TemporaryDeviceRoot root;
    writeKeptFiles(root);
    std::filesystem::path pending;
    {
        ObserverProcess observer({ "test.changed" });
        ASSERT_EQ(observer.line(), "ready");
        ASSERT_EQ(fifos().size(), 1u);
        pending = root.hostPath(pendingFolderOf(fifos()[0]));
        std::filesystem::rename(pending, root.hostPath("/var/run/moved.pending"));
        std::filesystem::create_symlink("/var/mobile/Media/Music", pending);

        EXPECT_TRUE(DarwinNotifications::post("test.changed"));
        EXPECT_EQ(observer.drain(), std::vector<std::string> { "test.changed" });
        expectKeptFiles(root);
    }
    // Gone: it took its FIFO, and left the link and what it leads to.
    EXPECT_TRUE(fifos().empty());
    EXPECT_TRUE(std::filesystem::is_symlink(pending));
    expectKeptFiles(root);
}

// A post that reached nobody says why when nobody could have listened: the
// folder is not one, or cannot be written to. No folder is no listener yet.
// The superuser writes anywhere, so each case runs in a child that drops to
// an ordinary user (who owns the root) when it is one.
TEST(DarwinNotifications, APostThatCouldReachNobodySaysWhy)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string folder = DarwinNotifications::folder;
    struct Case {
        const char* what;
        std::function<void(const testing_support::TemporaryDeviceRoot&)> arrange;
        std::string failure;
    };
    const Case cases[] = {
        { "no folder", [](auto&) {}, "" },
        { "a folder", [&](auto&) { EXPECT_TRUE(FileManager::createDirectory(folder)); }, "" },
        { "a file in its place", [&](auto& root) { root.writeFile(folder, "installed by a package"); },
            folder + " is not a folder, so no observer can listen there" },
        { "a read-only folder", [&](auto& root) {
            EXPECT_TRUE(FileManager::createDirectory(folder));
            chmod(root.hostPath(folder).c_str(), 0555);
        }, folder + " cannot be written to, so no observer can listen there: Permission denied" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TemporaryDeviceRoot root;
        EXPECT_TRUE(FileManager::createDirectory("/var/run"));
        c.arrange(root);
        const uid_t user = geteuid() == 0 ? 65534 : geteuid();
        for (auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
            ASSERT_EQ(lchown(entry.path().c_str(), user, user), 0) << entry.path();
        ASSERT_EQ(lchown(root.path().c_str(), user, user), 0);
        auto post = [&] {
            if (geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0))
                std::_Exit(3);
            auto posted = DarwinNotifications::post("test.changed");
            std::string failure = posted ? "" : posted.reason();
            std::fprintf(stderr, "failure: %s\n", failure.c_str());
            std::_Exit(failure == c.failure ? 0 : 1);
        };
        EXPECT_EXIT(post(), testing::ExitedWithCode(0), "") << c.failure;
        chmod(root.hostPath(folder).c_str(), 0755);
    }
}
