// Versions of a file replaced whole, and replacement that never loses
// another writer's version unseen.
#include "TemporaryDeviceRoot.h"
#include "platform/foundation/FileVersion.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// A device path, which FileVersion and FileReplacement take as it stands. Direct file system calls
// must go through m_root.hostPath first.
constexpr const char* file = "/cache/file";

class FileVersionTest : public testing::Test {
protected:
    // Members are constructed before this body runs, so m_root is ready here although it is
    // declared last.
    FileVersionTest() { std::filesystem::create_directories(m_root.hostPath("/cache")); }

    // Reads through the version already opened, not through the path, so it still shows the old
    // text after a replacement. "(none)" stands for no version or for contents refused at the 1
    // MiB limit; an empty file gives "" instead.
    std::string contentsOf(const std::optional<FileVersion>& version) const
    {
        auto bytes = version ? version->contents(1 << 20) : std::nullopt;
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
    }
    // Opens the path afresh on each call, so it shows what is in place now.
    std::string fileText() const { return contentsOf(FileVersion::open(file)); }
    // Another writer's replacement: a new file renamed over the old.
    void replaceByRename(std::string_view text) const
    {
        m_root.writeFile("/cache/.other", text);
        // The rename puts a different file under the name and takes ".other" away, so
        // folderEntries finds no trace of the other writer.
        std::filesystem::rename(m_root.hostPath("/cache/.other"), m_root.hostPath(file));
    }
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        // The iterator's order is unspecified, hence the sort. It also yields names that begin
        // with a dot, so a temporary left behind shows up in the comparisons.
        for (auto& entry : std::filesystem::directory_iterator(m_root.hostPath("/cache")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::TemporaryDeviceRoot m_root;
};

TEST_F(FileVersionTest, IsCurrentWhileThePathNamesItUnchanged)
{
    m_root.writeFile(file, "one");
    auto version = FileVersion::open(file);
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->isCurrent(file));
    EXPECT_EQ(contentsOf(version), "one");
    // "one" has three bytes. A limit of two gives nothing at all, not a shortened text.
    EXPECT_FALSE(version->contents(2)) << "longer than the limit";

    // Replaced by a file of the same length and the same modification time:
    // only the file itself tells them apart.
    struct stat before;
    // Must be taken before the replacement, while the path still names the first file.
    stat(m_root.hostPath(file).c_str(), &before);
    replaceByRename("two");
    timespec times[2] = { before.st_atim, before.st_mtim };
    // "two" has three bytes like "one", and this puts the old times back, so neither length nor
    // modification time shows the change. The array holds access time first, then modification
    // time, as utimensat requires.
    utimensat(AT_FDCWD, m_root.hostPath(file).c_str(), times, 0);
    EXPECT_FALSE(version->isCurrent(file));
    EXPECT_EQ(contentsOf(version), "one") << "the version read stays readable";

    // Rewritten in place.
    auto second = FileVersion::open(file);
    // Appending keeps the same file under the path but grows it from three bytes to four, so here
    // the identity of the file alone would not reveal the change.
    std::ofstream(m_root.hostPath(file), std::ios::app) << "!";
    EXPECT_FALSE(second->isCurrent(file));

    std::filesystem::remove(m_root.hostPath(file));
    // With nothing at the path the answer is plainly "not current", and opening gives no version.
    EXPECT_FALSE(second->isCurrent(file));
    EXPECT_FALSE(FileVersion::open(file));
}

TEST_F(FileVersionTest, OnlyRegularFilesAreVersions)
{
    // A FIFO with no writer would hang a plain blocking open for reading, so this test would stall
    // instead of failing.
    ASSERT_EQ(mkfifo(m_root.hostPath(file).c_str(), 0644), 0);
    EXPECT_FALSE(FileVersion::open(file)) << "opened without blocking, and refused";
    std::filesystem::remove(m_root.hostPath(file));
    std::filesystem::create_directory(m_root.hostPath(file));
    EXPECT_FALSE(FileVersion::open(file));
    EXPECT_FALSE(FileVersion::open("relative"));
}

TEST_F(FileVersionTest, ReplacingTheVersionReadLeavesNothingElse)
{
    // A null version says the contents were made when there was no file.
    auto created = FileReplacement::replace(file, "one", nullptr);
    ASSERT_TRUE(created.written);
    EXPECT_FALSE(created.unmerged);
    EXPECT_TRUE(created.written->isCurrent(file));

    // The pointer refers into `created`, which has to outlive the call. Passing the version just
    // written says these contents were based on it.
    auto replaced = FileReplacement::replace(file, "two", &*created.written);
    ASSERT_TRUE(replaced.written);
    EXPECT_FALSE(replaced.unmerged);
    EXPECT_EQ(fileText(), "two");
    // Dot names are listed too, so a temporary left by either replacement would fail this.
    EXPECT_EQ(folderEntries(), std::vector<std::string> { "file" });
}

TEST_F(FileVersionTest, AVersionThatCameInBetweenComesBackToBeMerged)
{
    // Keeps the version of "base" open. It goes stale on the next line, which is the situation
    // under test.
    auto read = FileReplacement::replace(file, "base", nullptr).written;
    ASSERT_TRUE(read);
    replaceByRename("theirs");

    // The caller expects "base" but the path holds "theirs". The write still goes ahead, and the
    // version it displaced comes back in `unmerged`.
    auto outcome = FileReplacement::replace(file, "base+mine", &*read);
    ASSERT_TRUE(outcome.written);
    EXPECT_EQ(fileText(), "base+mine");
    ASSERT_TRUE(outcome.unmerged);
    EXPECT_EQ(contentsOf(outcome.unmerged), "theirs");
    // Theirs stays on disk until what is in place holds it.
    ASSERT_FALSE(outcome.unmergedTemporary.empty());
    EXPECT_EQ(contentsOf(FileVersion::open(outcome.unmergedTemporary)), "theirs");

    // Based on outcome.written, not on `read`: the file in place is now "base+mine", so nothing
    // unexpected is displaced and `unmerged` stays empty.
    auto merged = FileReplacement::replace(file, "base+mine+theirs", &*outcome.written);
    ASSERT_TRUE(merged.written);
    EXPECT_FALSE(merged.unmerged);
    // Comes after the merged contents are in place. Removed earlier, "theirs" would for a time be
    // in no file on disk.
    FileReplacement::removeTemporary(outcome.unmergedTemporary);
    EXPECT_EQ(fileText(), "base+mine+theirs");
    EXPECT_EQ(folderEntries(), std::vector<std::string> { "file" });
}

TEST_F(FileVersionTest, AFileMadeSinceTheReadComesBackToBeMerged)
{
    // There was no file when the contents were made, but there is one now.
    m_root.writeFile(file, "theirs");
    // Unlike a replacement given a version, one given null does not displace a file it finds:
    // nothing is written and the file in place is handed back.
    auto outcome = FileReplacement::replace(file, "mine", nullptr);
    EXPECT_FALSE(outcome.written);
    ASSERT_TRUE(outcome.unmerged);
    EXPECT_TRUE(outcome.unmergedTemporary.empty()) << "it is the file in place";
    EXPECT_EQ(contentsOf(outcome.unmerged), "theirs");
    EXPECT_EQ(fileText(), "theirs");
    EXPECT_EQ(folderEntries(), std::vector<std::string> { "file" });

    // And a file removed since the read is simply made again.
    auto read = FileVersion::open(file);
    std::filesystem::remove(m_root.hostPath(file));
    // The version passed no longer has a file at the path, so there is nothing to lose and the
    // write succeeds.
    EXPECT_TRUE(FileReplacement::replace(file, "again", &*read).written);
    EXPECT_EQ(fileText(), "again");
}

TEST_F(FileVersionTest, NothingIsWrittenWithoutTheFolder)
{
    // The fixture makes only /cache. A missing parent folder is not created, and with no file
    // found there is nothing to merge either.
    auto outcome = FileReplacement::replace("/missing/file", "x", nullptr);
    EXPECT_FALSE(outcome.written);
    EXPECT_FALSE(outcome.unmerged);
    EXPECT_FALSE(std::filesystem::exists(m_root.hostPath("/missing")));
}

// Only those of writers that died: a writer's process number is in the name.
TEST_F(FileVersionTest, AbandonedTemporariesAreThoseOfDeadWriters)
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    // Until it is waited for, an exited child remains as a zombie whose process number still
    // exists. Reaping it makes the number that of a dead writer.
    waitpid(child, nullptr, 0);
    std::string dead = ".file." + std::to_string(child) + ".a1B2c3";
    // The parent is still running, so this stands for a live writer other than the test itself.
    std::string alive = ".file." + std::to_string(getppid()) + ".a1B2c3";
    std::string mine = ".file." + std::to_string(getpid()) + ".a1B2c3";
    // Names that name no writer, or not as a number, are no writer's
    // temporaries.
    std::string deadOfAnother = ".file.plist." + std::to_string(child) + ".a1B2c3";
    // Only `dead` qualifies. `deadOfAnother` also starts with ".file." but has "plist" where the
    // number belongs: it is a temporary of "file.plist".
    for (auto& name : { dead, alive, mine, deadOfAnother, std::string(".file.old123"), std::string(".file.x1.a1B2c3"), std::string(".other.1.a1B2c3"), std::string("file") })
        m_root.writeFile("/cache/" + name, "x");

    auto abandoned = FileReplacement::abandonedTemporaries(file);
    EXPECT_EQ(abandoned, std::vector<std::string> { "/cache/" + dead });
    for (auto& temporary : abandoned)
        FileReplacement::removeTemporary(temporary);
    // Eight files were written and one was removed.
    EXPECT_EQ(folderEntries().size(), 7u);
}

}
