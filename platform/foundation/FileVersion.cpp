/*
 * Holds a file open as a version and replaces files without losing what another writer put there
 * meanwhile. A caller opens a version, reads its contents, makes new contents and passes both to
 * replace, which writes a temporary and swaps it in. The displaced file is then compared with the
 * version passed as base, and a mismatch is handed back to be merged. The comparison rests on the
 * base staying open throughout, since that keeps its inode from being reused.
 */
#include "platform/foundation/FileVersion.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/WriterTemporary.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Nanoseconds count too, so two edits within the same second can still differ.
bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// O_NONBLOCK: a FIFO put in the file's place must not keep the open waiting;
// O_NOFOLLOW: the path was placed already, with its links followed inside
// the root, and a link planted since leads nowhere.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;

std::string folderOf(std::string_view devicePath)
{
    return std::string(devicePath.substr(0, devicePath.rfind('/')));
}

// Where the entry is, only when its folder exists.
std::optional<DevicePath::Location> locateInFolder(std::string_view devicePath)
{
    auto location = DevicePath::locate(devicePath);
    // The name "." is the device root, a folder, which can be neither a version nor a target for
    // replacement.
    if (!location || !location->folder.isOpen() || location->name == ".")
        return std::nullopt;
    return location;
}

}

// FileVersion's constructor and comparison are private; this friend lets the free functions below
// build and compare versions without making either public.
struct FileReplacementAccess {
    static std::optional<FileVersion> fromDescriptor(FileDescriptor descriptor)
    {
        struct stat info;
        // The identity comes from the descriptor, not from a name, so it describes the very file
        // held even if the name has moved on. When the file is refused, the descriptor closes with
        // the parameter.
        if (fstat(descriptor.get(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        return FileVersion(std::move(descriptor), info.st_dev, info.st_ino, info.st_size, info.st_mtim);
    }
    static std::optional<FileVersion> open(int folder, const std::string& name)
    {
        FileDescriptor descriptor(openat(folder, name.c_str(), readFlags));
        if (!descriptor.isOpen())
            return std::nullopt;
        return fromDescriptor(std::move(descriptor));
    }
    static bool isSame(const FileVersion& version, const struct stat& info)
    {
        return version.isSame(info.st_dev, info.st_ino, info.st_size, info.st_mtim);
    }
    static bool names(const FileVersion& version, int folder, const std::string& name)
    {
        struct stat info;
        // Looks at the entry without opening it or following a link, so a link in the file's place
        // counts as a different file.
        return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && isSame(version, info);
    }
};

FileVersion::FileVersion(FileDescriptor descriptor, dev_t device, ino_t inode, off_t length, timespec modified)
    : m_descriptor(std::move(descriptor))
    , m_device(device)
    , m_inode(inode)
    , m_length(length)
    , m_modified(modified)
{
}

std::optional<FileVersion> FileVersion::open(std::string_view devicePath)
{
    auto location = locateInFolder(devicePath);
    if (!location)
        return std::nullopt;
    return FileReplacementAccess::open(location->folder.get(), location->name);
}

bool FileVersion::isSame(dev_t device, ino_t inode, off_t length, timespec modified) const
{
    // Device and inode tell a replaced file from the original; length and modification time catch
    // the same file being rewritten in place.
    return device == m_device && inode == m_inode && length == m_length && sameTime(modified, m_modified);
}

std::optional<std::vector<uint8_t>> FileVersion::contents(size_t limit) const
{
    // Reads through the held descriptor, so the bytes are those of this file even after its name
    // has been given to another or removed.
    auto bytes = FileManager::readOpenFile(m_descriptor.get(), limit);
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

bool FileVersion::isCurrent(std::string_view devicePath) const
{
    auto location = locateInFolder(devicePath);
    return location && FileReplacementAccess::names(*this, location->folder.get(), location->name);
}

namespace FileReplacement {

namespace {

bool writeAll(int descriptor, std::string_view contents)
{
    // Drops what each write accepted and carries on with the rest. Empty contents succeed without
    // a write, leaving an empty file.
    while (!contents.empty()) {
        ssize_t written = write(descriptor, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        contents.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool cannotSwap(int error)
{
    // These errors mean that the kernel or file system does not offer renameat2 or the flag asked
    // for, so a plain rename may still work. Other errors are failures of the operation itself.
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The fallback: a plain rename, then a look at what is in place.
Outcome renameAndCheck(int folder, const std::string& temporary, const std::string& name, FileDescriptor descriptor)
{
    Outcome outcome;
    if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        unlinkat(folder, temporary.c_str(), 0);
        return outcome;
    }
    // The descriptor still refers to the file that was just renamed, so its identity can be
    // compared with whatever bears the name now. If they differ, another writer came after the
    // rename, and its file is returned as unmerged with no temporary path because it lies in
    // place.
    auto written = FileReplacementAccess::fromDescriptor(std::move(descriptor));
    if (written && FileReplacementAccess::names(*written, folder, name))
        outcome.written = std::move(written);
    else
        outcome.unmerged = FileReplacementAccess::open(folder, name);
    return outcome;
}

}

Outcome replace(std::string_view devicePath, std::string_view contents, const FileVersion* base)
{
    Outcome outcome;
    auto location = locateInFolder(devicePath);
    if (!location)
        return outcome;
    // Borrowed from location, which has to outlive every use of this number.
    int folder = location->folder.get();
    const std::string& name = location->name;
    std::string temporary;
    FileDescriptor descriptor = WriterTemporary::create(folder, name, temporary);
    if (!descriptor.isOpen())
        return outcome;
    // Contents and mode are complete before the file takes the target name, so no reader meets a
    // partial one. A failure here leaves the target untouched and returns an outcome with both
    // versions empty.
    if (!writeAll(descriptor.get(), contents) || fchmod(descriptor.get(), 0644) != 0) {
        unlinkat(folder, temporary.c_str(), 0);
        return outcome;
    }

    if (base) {
        // After the swap the target name holds the new file and the temporary name holds the
        // displaced one. If the base was A, another writer had put B in place and the new contents
        // are C, then written is C and unmerged is B.
        if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0) {
            outcome.written = FileReplacementAccess::fromDescriptor(std::move(descriptor));
            // The displaced file is exactly what the contents were made from, so nothing in it is
            // unseen and it can go.
            if (FileReplacementAccess::names(*base, folder, temporary)) {
                unlinkat(folder, temporary.c_str(), 0);
                return outcome;
            }
            // The displaced file keeps its temporary name, and its device path goes to the caller.
            // A link or other entry that is not a regular file gives no version to merge, so its
            // name is removed instead.
            outcome.unmerged = FileReplacementAccess::open(folder, temporary);
            if (outcome.unmerged)
                outcome.unmergedTemporary = folderOf(devicePath) + "/" + temporary;
            else
                unlinkat(folder, temporary.c_str(), 0);
            return outcome;
        }
        if (cannotSwap(errno))
            return renameAndCheck(folder, temporary, name, std::move(descriptor));
        // ENOENT is the one error that goes on to the step for a missing file; others, such as a
        // refused permission, end the attempt with the temporary removed.
        if (errno != ENOENT) {
            unlinkat(folder, temporary.c_str(), 0);
            return outcome;
        }
        // The file went away since it was read: there is nothing to displace.
    }
    // Reached with no base, or with one whose name has vanished. RENAME_NOREPLACE makes the kernel
    // test and rename in one step, so a file created by another writer in the meantime is not
    // overwritten.
    if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) {
        outcome.written = FileReplacementAccess::fromDescriptor(std::move(descriptor));
        return outcome;
    }
    if (cannotSwap(errno))
        return renameAndCheck(folder, temporary, name, std::move(descriptor));
    // Noted before the unlink, which may change errno.
    bool exists = errno == EEXIST;
    unlinkat(folder, temporary.c_str(), 0);
    // Another writer created the file first. Its version is returned, still in place, for the
    // caller to merge and pass as the base of the next replace.
    if (exists)
        outcome.unmerged = FileReplacementAccess::open(folder, name);
    return outcome;
}

std::vector<std::string> abandonedTemporaries(std::string_view devicePath)
{
    std::vector<std::string> found;
    if (auto location = locateInFolder(devicePath)) {
        // WriterTemporary gives bare names, so the folder is put back in front. For a file
        // directly under the root folderOf gives an empty string, and the added "/" still makes an
        // absolute path.
        for (auto& name : WriterTemporary::abandoned(location->folder.get(), location->name))
            found.push_back(folderOf(devicePath) + "/" + name);
    }
    return found;
}

void removeTemporary(std::string_view temporaryDevicePath)
{
    // The result is not reported: a temporary that is already gone, or whose folder is, leaves
    // nothing to do.
    if (auto location = locateInFolder(temporaryDevicePath))
        unlinkat(location->folder.get(), location->name.c_str(), 0);
}

}

}
