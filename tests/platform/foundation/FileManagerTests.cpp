// The file layer over the device root: links lead nowhere outside it, and only
// regular files are read, none waited on.
#include "ChildProcess.h"
#include "TemporaryDeviceRoot.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/SystemLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A folder of this machine outside the device root, holding a file that no
// read through the root may reach.
class OutsideFolder {
public:
    // mkdtemp replaces the X's in the buffer itself, so each instance gets a folder of its own and
    // tests can run side by side.
    OutsideFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tessaline-outside-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        std::ofstream(m_path / "file.txt") << "outside";
    }
    ~OutsideFolder()
    {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    const fs::path& path() const { return m_path; }
    // The order is whatever the directory gives. The caller expects a single name, so nothing is
    // sorted here.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(m_path))
            names.push_back(entry.path().filename().string());
        return names;
    }

private:
    fs::path m_path;
};

// The target is stored as given and need not exist; a relative one counts from the link's own
// folder. An entry already at devicePath makes create_symlink throw, so it has to be removed
// first.
void makeLink(const testing_support::TemporaryDeviceRoot& root, const std::string& devicePath, const std::string& target)
{
    auto path = root.hostPath(devicePath);
    fs::create_directories(path.parent_path());
    fs::create_symlink(target, path);
}

// Climbs from "/var/x" in the root to the machine's "/" and on to `path`.
std::string climbingTo(const fs::path& path)
{
    std::string up;
    // Steps above "/" stay at "/", so a generous number works without knowing how deep the
    // temporary root lies.
    for (int i = 0; i < 32; ++i)
        up += "../";
    return up + path.relative_path().string();
}

// The bytes as text, or why there are none: "(missing)".
std::string text(const Outcome<std::vector<uint8_t>>& bytes)
{
    // Contents and failures become one kind of string, so a table of cases can expect either. The
    // brackets mark a reason.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(" + bytes.reason() + ")";
}

// The pid is kept because the names of temporaries carry it, and the status is the raw one from
// waitpid, to be read with the WIF macros.
struct StoppedWriter {
    pid_t pid;
    int status;
};

// A child writes a megabyte under a file size limit of a few kilobytes: the
// signal the limit raises stops the write after the temporary was made and
// before its rename. Handled by a SIGKILL, it leaves the writer dead there;
// ignored, it makes the write fail.
StoppedWriter writeBeyondFileSizeLimit(const std::string& devicePath, bool killed)
{
    pid_t child = fork();
    // Signal handling and the limit are changed in the child alone; set in the test process, they
    // would affect the tests that follow.
    if (child == 0) {
        if (killed)
            signal(SIGXFSZ, [](int) { kill(getpid(), SIGKILL); });
        else
            signal(SIGXFSZ, SIG_IGN);
        // At most 4096 bytes can be written out of 1,048,576, so the write cannot finish.
        rlimit limit { 4096, 4096 };
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string contents(1 << 20, 'x');
        // _exit leaves out the exit handlers and destructors inherited by the fork, among them the
        // one of the device root that the parent still uses. The result comes back as 0 for
        // written and 1 for failed.
        _exit(FileManager::writeAtomically(devicePath, contents.data(), contents.size()) ? 0 : 1);
    }
    int status = 0;
    // The wait also reaps the child. Unreaped, it would stay as a zombie whose pid still exists,
    // and could not stand for a dead writer in the next write.
    waitpid(child, &status, 0);
    return { child, status };
}

}

TEST(DevicePath, LinksAreFollowedInsideTheRootAndNeverOutOfIt)
{
    testing_support::TemporaryDeviceRoot root;
    OutsideFolder outside;
    root.writeFile("/Library/Real/file.txt", "inside");
    fs::create_directories(root.hostPath("/Library/Real/sub"));
    makeLink(root, "/Library/Relative", "Real");
    makeLink(root, "/var/Absolute", "/Library/Real");
    // From /var/mobile two steps up reach exactly the root, so this link stays inside; one more
    // would leave it.
    makeLink(root, "/var/mobile/Up", "../../Library/Real");
    makeLink(root, "/var/FileLink", "/Library/Real/file.txt");
    makeLink(root, "/var/Chain", "/var/Absolute");
    // The link lies in /var, so ".." is the root itself and /var/DotDot/Library/Real is
    // /Library/Real.
    makeLink(root, "/var/DotDot", "..");
    makeLink(root, "/var/Host", outside.path().string());
    makeLink(root, "/var/Climbing", climbingTo(outside.path()));
    makeLink(root, "/var/AboveTheRoot", "/..");
    // The two lead to each other, so following them would have no end; a refusal is expected
    // instead.
    makeLink(root, "/var/LoopA", "LoopB");
    makeLink(root, "/var/LoopB", "LoopA");

    struct Case {
        const char* what;
        std::string devicePath;
        std::optional<fs::path> resolved; // below the root; none: refused
    };
    // Host and Climbing aim at the same outside folder but end differently. The absolute target is
    // taken from the root and gives a path below it, whether or not anything is there; the
    // climbing one is refused with nullopt.
    const Case cases[] = {
        { "a relative link", "/Library/Relative/file.txt", "Library/Real/file.txt" },
        { "an absolute link, from the root", "/var/Absolute/sub", "Library/Real/sub" },
        { "\"..\" that stays inside", "/var/mobile/Up/file.txt", "Library/Real/file.txt" },
        { "a link as the last component", "/var/FileLink", "Library/Real/file.txt" },
        { "a link to a link", "/var/Chain/file.txt", "Library/Real/file.txt" },
        { "a link to its own folder's parent", "/var/DotDot/Library/Real", "Library/Real" },
        { "an absolute target that exists on this machine names the root's", "/var/Host/file.txt", outside.path().relative_path() / "file.txt" },
        { "past a missing folder, the rest is named", "/var/missing/more/file.txt", "var/missing/more/file.txt" },
        { "a link that climbs out", "/var/Climbing/file.txt", std::nullopt },
        { "a link above the root", "/var/AboveTheRoot/etc", std::nullopt },
        { "a loop", "/var/LoopA/file.txt", std::nullopt },
    };
    for (auto& c : cases) {
        auto resolved = DevicePath::resolve(c.devicePath);
        if (c.resolved)
            EXPECT_EQ(resolved, root.path() / *c.resolved) << c.what;
        else
            EXPECT_EQ(resolved, std::nullopt) << c.what;
    }

    EXPECT_EQ(text(FileManager::readRegularFile("/var/Chain/file.txt", 100)), "inside");
    // Both read as missing, for different reasons: the root has no such folder for Host, and
    // Climbing does not resolve at all.
    EXPECT_EQ(text(FileManager::readRegularFile("/var/Host/file.txt", 100)), "(missing)");
    EXPECT_EQ(text(FileManager::readRegularFile("/var/Climbing/file.txt", 100)), "(missing)");
    EXPECT_FALSE(FileManager::isDirectory("/var/Host"));
    EXPECT_FALSE(FileManager::isDirectory("/var/Climbing"));
    EXPECT_TRUE(FileManager::contentsOfDirectory("/var/Host").empty());
    // The listing goes through the link and names what the real folder holds, the file and the
    // empty subfolder.
    EXPECT_EQ(FileManager::contentsOfDirectory("/var/Absolute"), (std::vector<std::string> { "file.txt", "sub" }));

    // A chain of links: from "1" as many as the device follows, from "0" one more.
    for (int i = 0; i < DevicePath::maximumLinks; ++i)
        makeLink(root, "/var/long/" + std::to_string(i), std::to_string(i + 1));
    // With N for maximumLinks, links 0 to N-1 each name the next number and link N leads to the
    // real folder. Starting at 1 passes N links and still resolves; starting at 0 passes N+1 and
    // is refused.
    makeLink(root, "/var/long/" + std::to_string(DevicePath::maximumLinks), "/Library/Real");
    EXPECT_EQ(DevicePath::resolve("/var/long/1/file.txt"), root.path() / "Library/Real/file.txt");
    EXPECT_EQ(DevicePath::resolve("/var/long/0/file.txt"), std::nullopt);
}

TEST(FileManager, WritesAndNewFoldersStayInsideTheRoot)
{
    testing_support::TemporaryDeviceRoot root;
    OutsideFolder outside;
    const std::string cache = "/Library/Application Support/Tessaline/Cache";
    // Made up front so that the link of the third case leads to an existing folder.
    fs::create_directories(root.hostPath("/var/mobile/RealCache"));

    struct Case {
        const char* what;
        std::string target;
        bool written;
    };
    const Case cases[] = {
        { "a cache folder linked to a folder of this machine", outside.path().string(), false },
        { "a cache folder linked up and out of the root", climbingTo(outside.path()), false },
        { "a cache folder linked inside the root", "/var/mobile/RealCache", true },
    };
    for (auto& c : cases) {
        // Removes the link of the round before, not the folder behind it. In the first round there
        // is nothing to remove, which is no error.
        fs::remove(root.hostPath(cache));
        makeLink(root, cache, c.target);
        EXPECT_EQ(bool(FileManager::writeAtomically(cache + "/colours.plist", "new", 3)), c.written) << c.what;
        EXPECT_EQ(bool(FileManager::createDirectory(cache + "/made")), c.written) << c.what;
        // Checked after each case, the successful one too: a new file, a folder or a left-over
        // temporary outside the root would show up as a second name.
        EXPECT_EQ(outside.entries(), std::vector<std::string> { "file.txt" }) << c.what;
    }
    EXPECT_EQ(text(FileManager::readRegularFile("/var/mobile/RealCache/colours.plist", 100)), "new");
    EXPECT_TRUE(fs::is_directory(root.hostPath("/var/mobile/RealCache/made")));
    EXPECT_TRUE(fs::is_symlink(root.hostPath(cache))) << "written through, not replaced";
    // Opened by its path on this machine, since the root gives no way to it. The names compared
    // above would not show changed contents.
    std::ifstream untouched(outside.path() / "file.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(untouched), {}), "outside");
}

// The entry at a path is what it is, a link included; a write replaces a
// link in its own place and never writes through it, and a failed write
// says why.
TEST(FileManager, TheEntryAtAPathIsItsOwnAndAWriteNeverFollowsIt)
{
    testing_support::TemporaryDeviceRoot root;
    root.writeFile("/var/mobile/Real/target.plist", "target");
    makeLink(root, "/var/linked", "/var/mobile/Real");
    fs::create_directories(root.hostPath("/var/folder"));
    // Asserted because without the FIFO its case below would fail as a missing entry, which says
    // nothing about entryAt.
    ASSERT_EQ(mkfifo(root.hostPath("/var/fifo").c_str(), 0644), 0);
    // Nothing in this test makes the target, so if made.plist exists later, a write has followed
    // the link.
    makeLink(root, "/var/dangling", "/var/mobile/Real/made.plist");
    makeLink(root, "/var/toFile", "/var/mobile/Real/target.plist");

    // Links on the way are followed, the last component is not. /var/linked/target.plist is the
    // regular file with the 6 bytes of "target", while /var/toFile is a link of length 0 although
    // it leads to the same file.
    struct Case {
        const char* path;
        FileManager::EntryType type;
        uint64_t length;
    } cases[] = {
        { "/var/missing", FileManager::EntryType::missing, 0 },
        { "/var/nowhere/missing", FileManager::EntryType::missing, 0 },
        { "/var/linked/target.plist", FileManager::EntryType::regularFile, 6 },
        { "/var/folder", FileManager::EntryType::folder, 0 },
        { "/var/fifo", FileManager::EntryType::special, 0 },
        { "/var/dangling", FileManager::EntryType::link, 0 },
        { "/var/toFile", FileManager::EntryType::link, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto entry = FileManager::entryAt(c.path);
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.length, c.length);
    }

    for (auto* link : { "/var/dangling", "/var/toFile" }) {
        SCOPED_TRACE(link);
        // Asserted, since the type read next means nothing unless the write took place.
        ASSERT_TRUE(FileManager::writeAtomically(link, "new", 3));
        EXPECT_EQ(FileManager::entryAt(link).type, FileManager::EntryType::regularFile) << "the link itself replaced";
    }
    EXPECT_FALSE(fs::exists(root.hostPath("/var/mobile/Real/made.plist"))) << "no file made through the dangling link";
    EXPECT_EQ(text(FileManager::readRegularFile("/var/mobile/Real/target.plist", 100)), "target") << "nothing written through the link";

    // A regular file where the path needs a folder makes the write fail with a known reason.
    root.writeFile("/var/notAFolder", "x");
    // Cleared so that a value left by an earlier call cannot pass for the reason of this failure.
    // The write must also keep errno intact until it returns.
    errno = 0;
    EXPECT_FALSE(FileManager::writeAtomically("/var/notAFolder/file", "new", 3));
    EXPECT_EQ(errno, ENOTDIR);
}

// Every case reads in a child process with a time limit: a read that waits on
// a FIFO fails the test instead of hanging it.
TEST(FileManager, OnlyRegularFilesAreReadAndNoneIsWaitedOn)
{
    testing_support::TemporaryDeviceRoot root;
    // Eight bytes long, so the caps of 8 and 7 in the cases below lie on either side of the limit.
    root.writeFile("/var/mobile/plain.plist", "12345678");
    mkfifo(root.hostPath("/var/mobile/fifo").c_str(), 0600);
    makeLink(root, "/var/mobile/link-to-fifo", "fifo");
    makeLink(root, "/var/mobile/absolute-link-to-fifo", "/var/mobile/fifo");
    makeLink(root, "/var/mobile/link-to-plain", "/var/mobile/plain.plist");
    // On this machine /dev/zero would be read without end. Inside the root the target names a file
    // that is not there, so the case expects "(missing)".
    makeLink(root, "/var/mobile/dev-zero", "/dev/zero");
    fs::create_directories(root.hostPath("/var/mobile/folder"));
    makeLink(root, "/var/mobile/link-to-folder", "folder");
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string socketPath = root.hostPath("/var/mobile/socket").string();
    // sun_path is a short fixed array, so a long temporary path must stop the test before the
    // copy. The strict comparison leaves room for the final zero, which the empty initializer has
    // already set.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // bind() is what makes the entry in the folder. No listen() is needed, because nothing
    // connects.
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directories(root.hostPath("/var/log"));
    // The log's own path becomes a FIFO without a reader, where a plain open for writing would
    // block.
    mkfifo(root.hostPath(SystemLog::path).c_str(), 0600);

    struct Case {
        const char* what;
        // Kept as a function so that the read happens later in the child. A value in the table
        // would be read right here, without a time limit.
        std::function<Outcome<std::vector<uint8_t>>()> read;
        const char* expected;
    };
    // The last case reads nothing: its fixed reason just shows that log() came back from the FIFO.
    const Case cases[] = {
        { "a FIFO", [] { return FileManager::readRegularFile("/var/mobile/fifo", 100); }, "(not a regular file)" },
        { "a link to a FIFO", [] { return FileManager::readRegularFile("/var/mobile/link-to-fifo", 100); }, "(not a regular file)" },
        { "an absolute link to a FIFO", [] { return FileManager::readRegularFile("/var/mobile/absolute-link-to-fifo", 100); }, "(not a regular file)" },
        { "a socket", [] { return FileManager::readRegularFile("/var/mobile/socket", 100); }, "(not a regular file)" },
        { "a link to /dev/zero, which the root does not have", [] { return FileManager::readRegularFile("/var/mobile/dev-zero", 100); }, "(missing)" },
        { "a folder", [] { return FileManager::readRegularFile("/var/mobile/folder", 100); }, "(not a regular file)" },
        { "a link to a folder", [] { return FileManager::readRegularFile("/var/mobile/link-to-folder", 100); }, "(not a regular file)" },
        { "a regular file", [] { return FileManager::readRegularFile("/var/mobile/plain.plist", 100); }, "12345678" },
        { "a link to a regular file", [] { return FileManager::readRegularFile("/var/mobile/link-to-plain", 100); }, "12345678" },
        { "a file at the cap", [] { return FileManager::readRegularFile("/var/mobile/plain.plist", 8); }, "12345678" },
        { "a file over the cap", [] { return FileManager::readRegularFile("/var/mobile/plain.plist", 7); }, "(longer than 7 bytes)" },
        { "a FIFO of this machine", [&] { return FileManager::readRegularHostFile(root.hostPath("/var/mobile/fifo"), 100); }, "(not a regular file)" },
        { "a link of this machine to a FIFO", [&] { return FileManager::readRegularHostFile(root.hostPath("/var/mobile/link-to-fifo"), 100); }, "(not a regular file)" },
        { "a file of this machine", [&] { return FileManager::readRegularHostFile(root.hostPath("/var/mobile/plain.plist"), 100); }, "12345678" },
        { "a file of this machine over the cap", [&] { return FileManager::readRegularHostFile(root.hostPath("/var/mobile/plain.plist"), 7); }, "(longer than 7 bytes)" },
        { "logging into a FIFO", [] { SystemLog::log("a line"); return Outcome<std::vector<uint8_t>>(failure("nothing to read")); }, "(nothing to read)" },
    };
    for (auto& c : cases) {
        // Only an exit code comes back from the child: 0 when the text matches, 1 when it differs.
        // A read that hangs ends with the time limit and shows as not finished.
        auto outcome = testing_support::runInChildProcess([&] { return text(c.read()) == c.expected ? 0 : 1; }, std::chrono::seconds(10));
        EXPECT_TRUE(outcome.finished) << c.what << ": waited";
        EXPECT_EQ(outcome.exitCode, 0) << c.what;
    }
    close(listening);
}

TEST(FileManager, AWriteThatFailsOrIsKilledLeavesNoTemporaryOnceTheNextIsDone)
{
    testing_support::TemporaryDeviceRoot root;
    const std::string folder = "/var/mobile/Library/Preferences";
    const std::string file = folder + "/prefs.plist";
    root.writeFile(file, "before");
    // Sorted because directory order is not fixed. A dot sorts before letters, so temporaries come
    // ahead of prefs.plist, which the use of left[0] below relies on.
    auto entries = [&] {
        std::vector<std::string> names;
        for (auto& entry : fs::directory_iterator(root.hostPath(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // With the signal ignored, the writer lives through its failed write, can still remove the
    // temporary and exits with 1.
    auto failed = writeBeyondFileSizeLimit(file, false);
    EXPECT_TRUE(WIFEXITED(failed.status) && WEXITSTATUS(failed.status) == 1) << "the write fails";
    EXPECT_EQ(entries(), std::vector<std::string> { "prefs.plist" }) << "and removes its temporary";

    // This writer dies in the middle and cannot clean up, so its temporary stays beside the old
    // file.
    auto killed = writeBeyondFileSizeLimit(file, true);
    ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL);
    auto left = entries();
    ASSERT_EQ(left.size(), 2u);
    // The name is a dot, the file's name, the writer's pid and a suffix: for pid 4711 it starts
    // with ".prefs.plist.4711.".
    EXPECT_TRUE(left[0].starts_with(".prefs.plist." + std::to_string(killed.pid) + ".")) << left[0];
    // The rename was never reached, so the old contents are still whole.
    EXPECT_EQ(text(FileManager::readRegularFile(file, 100)), "before");

    // A living writer's temporary is a write going on, and another file's are
    // for its own writers to take.
    std::string living = ".prefs.plist." + std::to_string(getppid()) + ".a1B2c3";
    // This name carries the dead writer's pid, so only the other file name can spare it. The one
    // above has the right file name but the pid of the test's parent process, which is running, so
    // only that can spare it.
    std::string another = ".other.plist." + std::to_string(killed.pid) + ".a1B2c3";
    root.writeFile(folder + "/" + living, "x");
    root.writeFile(folder + "/" + another, "x");
    ASSERT_TRUE(FileManager::writeAtomically(file, "after", 5));
    // Just the dead writer's temporary for prefs.plist is gone; the new write leaves none of its
    // own.
    EXPECT_EQ(entries(), (std::vector<std::string> { another, living, "prefs.plist" }));
    EXPECT_EQ(text(FileManager::readRegularFile(file, 100)), "after");
}

// The simulator's outputs: written whole at a path of this machine, an old
// file replaced only by a finished new one, and the reason when it cannot be.
TEST(FileManager, AHostFileIsWrittenWholeOrNotAtAll)
{
    // Serves as a scratch folder that is cleaned up afterwards. The calls below take paths of this
    // machine, not device paths.
    testing_support::TemporaryDeviceRoot scratch;
    const fs::path folder = scratch.path() / "pictures";
    fs::create_directories(folder / "a folder");
    const fs::path picture = folder / "screen.png";
    // The stream is a temporary, so it is closed at the end of this statement and "before" is in
    // the file when the write begins.
    std::ofstream(picture) << "before";

    ASSERT_TRUE(FileManager::writeHostFileAtomically(picture, "after", 5));
    std::ifstream written(picture);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "after");

    // The reason is the errno expected after the failure. By now picture is a regular file, so a
    // path below it gives ENOTDIR.
    struct Case {
        const char* what;
        fs::path path;
        int reason;
    } cases[] = {
        { "a missing folder", folder / "missing" / "screen.png", ENOENT },
        { "a folder in the file's place", folder / "a folder", EISDIR },
        { "a file in the folder's place", picture / "screen.png", ENOTDIR },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset in each round, or the reason of the case before could be taken for this one.
        errno = 0;
        EXPECT_FALSE(FileManager::writeHostFileAtomically(c.path, "x", 1));
        EXPECT_EQ(errno, c.reason);
    }
    // Looks at the folder after all three failures, so a temporary left by one that got as far as
    // making it here would add a name.
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "a folder", "screen.png" })) << "no temporary is left";
    // The file must not end up inside the folder that stands in its place, as a move into it would
    // do.
    EXPECT_TRUE(fs::is_empty(folder / "a folder"));
}
