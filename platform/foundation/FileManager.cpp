/*
 * Turns each device path into an open folder plus an entry name, then works on that pair with *at
 * calls, so the path is not walked a second time. Lookups, listings and reads place the path with
 * its last link followed; entryAt and writeAtomically go through entryItself, which keeps the last
 * component as it stands. Both read functions end in readOpenFile, and both write functions end in
 * writeWholeInFolder. Failures travel through errno until systemFailure turns it into text, so
 * errno has to survive any cleanup in between.
 */
#include "platform/foundation/FileManager.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FolderEntries.h"
#include "platform/foundation/WriterTemporary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::FileManager {

namespace {

// Where the entry is, only when its folder exists.
std::optional<DevicePath::Location> locateInFolder(std::string_view devicePath)
{
    auto location = DevicePath::locate(devicePath);
    // A Location can come back with its folder closed, when a folder on the way is missing.
    // Testing it here lets the callers use the descriptor without a check of their own.
    if (!location || !location->folder.isOpen())
        return std::nullopt;
    return location;
}

// The entry a device path names as it stands, its last component not
// followed: the folder above it (with every link on the way followed inside
// the root) open, and the entry's own name, which may be a link. ENOENT
// when the folder is missing.
struct PlacedEntry {
    FileDescriptor folder;
    std::string name;
};

std::optional<PlacedEntry> entryItself(std::string_view devicePath)
{
    // For "/var/mobile/x" the folder part "/var/mobile" is placed with its links followed, while
    // "x" is kept untouched. A path ending in "/" leaves an empty name and is refused with EINVAL,
    // as are "." and "..".
    size_t slash = devicePath.rfind('/');
    if (slash == std::string_view::npos || !DevicePath::isSafeComponent(devicePath.substr(slash + 1))) {
        errno = EINVAL;
        return std::nullopt;
    }
    // For an entry directly under the root, such as "/x", the part before the slash is empty, so
    // "/" is placed instead.
    auto above = DevicePath::locate(slash == 0 ? "/" : devicePath.substr(0, slash));
    if (!above || !above->folder.isOpen()) {
        errno = ENOENT;
        return std::nullopt;
    }
    // locate gives the folder that holds the parent, so one more step opens the parent itself.
    // O_PATH is enough for a descriptor that serves as a base for *at calls, and O_NOFOLLOW
    // refuses a link put there since the placing.
    FileDescriptor folder(openat(above->folder.get(), above->name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen())
        return std::nullopt;
    return PlacedEntry { std::move(folder), std::string(devicePath.substr(slash + 1)) };
}

std::optional<struct stat> statusOf(const DevicePath::Location& location)
{
    struct stat info;
    // The links were already followed inside the root, so a link found now was planted later and
    // is reported as a link, not as its target.
    if (fstatat(location.folder.get(), location.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

// The system's reason for the failure errno holds, which stays in errno.
Failure systemFailure()
{
    int cause = errno;
    // With errno at 0 the text falls back to that of EIO, so a failure never reads as "Success".
    // errno is put back afterwards because building the message may change it.
    Failure failed { std::strerror(cause != 0 ? cause : EIO), std::nullopt };
    errno = cause;
    return failed;
}

// O_NONBLOCK: a FIFO that slipped in between the look and the open must not
// keep the open waiting for a writer.
constexpr int readFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

}

bool fileExists(std::string_view devicePath)
{
    auto location = locateInFolder(devicePath);
    return location && statusOf(*location);
}

bool isDirectory(std::string_view devicePath)
{
    auto location = locateInFolder(devicePath);
    auto status = location ? statusOf(*location) : std::nullopt;
    return status && S_ISDIR(status->st_mode);
}

std::vector<std::string> contentsOfDirectory(std::string_view devicePath)
{
    auto location = locateInFolder(devicePath);
    if (!location)
        return {};
    // When the path is the root, the name is "." and this reopens the root folder itself. A
    // listing needs a readable descriptor, hence O_RDONLY where entryItself does with O_PATH.
    FileDescriptor folder(openat(location->folder.get(), location->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isOpen())
        return {};
    auto names = folderEntries(folder.get());
    std::sort(names.begin(), names.end());
    return names;
}

Outcome<std::vector<uint8_t>> readRegularFile(std::string_view devicePath, size_t maxBytes)
{
    auto location = locateInFolder(devicePath);
    auto status = location ? statusOf(*location) : std::nullopt;
    if (!status)
        return failure("missing");
    // The type is looked at before opening because merely opening a device can have effects.
    // readOpenFile checks it again on the descriptor, which settles what was really opened.
    if (!S_ISREG(status->st_mode))
        return failure("not a regular file");
    FileDescriptor fd(openat(location->folder.get(), location->name.c_str(), readFlags | O_NOFOLLOW));
    if (!fd.isOpen())
        return systemFailure();
    return readOpenFile(fd.get(), maxBytes);
}

Outcome<std::vector<uint8_t>> readRegularHostFile(const std::filesystem::path& path, size_t maxBytes)
{
    // stat follows links, and so does the open below, which leaves out O_NOFOLLOW: no device root
    // confines this path.
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return systemFailure();
    if (!S_ISREG(info.st_mode))
        return failure("not a regular file");
    FileDescriptor fd(open(path.c_str(), readFlags));
    if (!fd.isOpen())
        return systemFailure();
    return readOpenFile(fd.get(), maxBytes);
}

Outcome<std::vector<uint8_t>> readOpenFile(int fd, size_t maxBytes)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        return systemFailure();
    if (!S_ISREG(info.st_mode))
        return failure("not a regular file");
    // The limit is tested before the buffer is allocated, so an oversized file costs no memory. A
    // file of exactly maxBytes passes.
    if (static_cast<uint64_t>(info.st_size) > maxBytes)
        return failure("longer than " + std::to_string(maxBytes) + " bytes");
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // pread takes an explicit position and leaves the descriptor's own offset alone, which is
        // what lets FileVersion read the same descriptor repeatedly.
        ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemFailure();
        // The file became shorter after fstat. The bytes read so far are kept and the buffer is
        // cut to them; growth after fstat is not read, since the buffer has the earlier size.
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

Entry entryAt(std::string_view devicePath)
{
    auto entry = entryItself(devicePath);
    struct stat info;
    // A refused path, a missing folder and a failed look all count as missing; errno tells them
    // apart only by accident, so callers get just the type.
    if (!entry || fstatat(entry->folder.get(), entry->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return { EntryType::missing, 0 };
    if (S_ISLNK(info.st_mode))
        return { EntryType::link, 0 };
    if (S_ISDIR(info.st_mode))
        return { EntryType::folder, 0 };
    if (!S_ISREG(info.st_mode))
        return { EntryType::special, 0 };
    return { EntryType::regularFile, static_cast<uint64_t>(info.st_size) };
}

namespace {

// The whole file `name` in the open folder, through a temporary beside it;
// errno says why when it fails.
bool writeWholeInFolder(int folder, const std::string& name, const void* bytes, size_t length)
{
    // What writers that were killed left of this file is of no use to one
    // that replaces it whole, and would otherwise stay for ever.
    for (auto& leftover : WriterTemporary::abandoned(folder, name))
        unlinkat(folder, leftover.c_str(), 0);
    std::string temporary;
    FileDescriptor fd = WriterTemporary::create(folder, name, temporary);
    if (!fd.isOpen())
        return false;
    const auto* cursor = static_cast<const uint8_t*>(bytes);
    size_t remaining = length;
    bool ok = true;
    while (remaining > 0) {
        // write may take fewer bytes than asked, so the cursor moves by what was accepted: of 10
        // bytes with 4 written, the next call offers the last 6.
        ssize_t written = write(fd.get(), cursor, remaining);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller to report.
            if (written == 0)
                errno = EIO;
            ok = false;
            break;
        }
        cursor += written;
        remaining -= static_cast<size_t>(written);
    }
    // fchmod is not subject to the umask, and it comes before the rename so that the file has its
    // final mode from the moment it bears the target name.
    ok = ok && fchmod(fd.get(), 0644) == 0;
    // close stands first in the expression so that it runs even after an earlier failure. Its
    // result counts because some file systems report a write error only then, and release keeps
    // the destructor from closing the number again.
    ok = close(fd.release()) == 0 && ok;
    ok = ok && renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    if (!ok) {
        // The unlink may overwrite errno, which must still hold the original cause for
        // systemFailure.
        int cause = errno;
        unlinkat(folder, temporary.c_str(), 0);
        errno = cause;
    }
    return ok;
}

// errno says why when it fails.
bool makeFolders(std::string_view devicePath)
{
    // Each folder on the way is placed afresh, so a link among them is
    // followed inside the root like any other.
    std::string prefix;
    // Starts past the leading slash. "/a/b" gives the prefixes "/a" and then "/a/b", so each
    // parent exists before its child is made.
    size_t position = 1;
    bool made = true;
    while (made && position <= devicePath.size()) {
        size_t end = devicePath.find('/', position);
        if (end == std::string_view::npos)
            end = devicePath.size();
        prefix = devicePath.substr(0, end);
        position = end + 1;
        // A doubled or trailing slash yields a prefix ending in "/", which adds no folder of its
        // own.
        if (prefix.empty() || prefix.back() == '/')
            continue;
        auto location = locateInFolder(prefix);
        if (!location)
            return false;
        // EEXIST is accepted since the folder may have been there or another process may have just
        // made it. It also covers a plain file of that name, which the isDirectory call after it
        // turns into a failure.
        if (mkdirat(location->folder.get(), location->name.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        made = isDirectory(prefix);
    }
    // Covers paths for which the loop made nothing, such as "/" (which passes) or an empty path
    // (which fails).
    made = made && isDirectory(devicePath);
    if (!made)
        errno = ENOTDIR;
    return made;
}

}

Outcome<void> writeAtomically(std::string_view devicePath, const void* bytes, size_t length)
{
    auto location = entryItself(devicePath);
    if (!location || !writeWholeInFolder(location->folder.get(), location->name, bytes, length))
        return systemFailure();
    return {};
}

Outcome<void> writeHostFileAtomically(const std::filesystem::path& path, const void* bytes, size_t length)
{
    std::string name = path.filename().string();
    // A path such as "out/" has an empty filename, so it names a folder and cannot be written as a
    // file.
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return systemFailure();
    }
    std::filesystem::path parent = path.parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    FileDescriptor folder(open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return systemFailure();
    struct stat info;
    // The look does not follow links, so a link to a folder is not taken for a folder and gets
    // replaced like any other entry.
    if (fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return systemFailure();
    }
    if (!writeWholeInFolder(folder.get(), name, bytes, length))
        return systemFailure();
    return {};
}

Outcome<void> createDirectory(std::string_view devicePath)
{
    if (!makeFolders(devicePath))
        return systemFailure();
    return {};
}

}
