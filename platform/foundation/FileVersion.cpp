#include "platform/foundation/FileVersion.h"

#include "platform/foundation/DevicePath.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Temporaries that name no writer (written by FileManager::writeAtomically)
// are left alone for this long: no write takes it.
constexpr time_t unnamedTemporaryAge = 600;

std::string folderOf(std::string_view devicePath)
{
    return std::string(devicePath.substr(0, devicePath.rfind('/')));
}

}

struct FileReplacementAccess {
    static std::optional<FileVersion> fromDescriptor(int descriptor)
    {
        struct stat info;
        if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(descriptor);
            return std::nullopt;
        }
        return FileVersion(descriptor, info.st_dev, info.st_ino, info.st_size, info.st_mtim);
    }
    static bool isSame(const FileVersion& version, const struct stat& info)
    {
        return version.isSame(info.st_dev, info.st_ino, info.st_size, info.st_mtim);
    }
};

FileVersion::FileVersion(int descriptor, dev_t device, ino_t inode, off_t length, timespec modified)
    : m_descriptor(descriptor)
    , m_device(device)
    , m_inode(inode)
    , m_length(length)
    , m_modified(modified)
{
}

FileVersion::FileVersion(FileVersion&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_device(other.m_device)
    , m_inode(other.m_inode)
    , m_length(other.m_length)
    , m_modified(other.m_modified)
{
}

FileVersion& FileVersion::operator=(FileVersion&& other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_device = other.m_device;
        m_inode = other.m_inode;
        m_length = other.m_length;
        m_modified = other.m_modified;
    }
    return *this;
}

FileVersion::~FileVersion()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

std::optional<FileVersion> FileVersion::open(std::string_view devicePath)
{
    auto path = DevicePath::resolve(devicePath);
    if (!path)
        return std::nullopt;
    int descriptor = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    return FileReplacementAccess::fromDescriptor(descriptor);
}

bool FileVersion::isSame(dev_t device, ino_t inode, off_t length, timespec modified) const
{
    return device == m_device && inode == m_inode && length == m_length && sameTime(modified, m_modified);
}

std::optional<std::vector<uint8_t>> FileVersion::contents(size_t limit) const
{
    struct stat info;
    if (fstat(m_descriptor, &info) != 0 || static_cast<uint64_t>(info.st_size) > limit)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = pread(m_descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

bool FileVersion::isCurrent(std::string_view devicePath) const
{
    auto path = DevicePath::resolve(devicePath);
    struct stat info;
    return path && stat(path->c_str(), &info) == 0 && FileReplacementAccess::isSame(*this, info);
}

namespace FileReplacement {

namespace {

bool writeAll(int descriptor, std::string_view contents)
{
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
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The fallback: a plain rename, then a look at what is in place.
Outcome renameAndCheck(const std::filesystem::path& temporary, const std::filesystem::path& path, std::string_view devicePath, int descriptor)
{
    Outcome outcome;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        close(descriptor);
        return outcome;
    }
    auto written = FileReplacementAccess::fromDescriptor(descriptor);
    struct stat info;
    if (written && stat(path.c_str(), &info) == 0 && FileReplacementAccess::isSame(*written, info))
        outcome.written = std::move(written);
    else
        outcome.unmerged = FileVersion::open(devicePath);
    return outcome;
}

}

Outcome replace(std::string_view devicePath, std::string_view contents, const FileVersion* base)
{
    Outcome outcome;
    auto path = DevicePath::resolve(devicePath);
    if (!path)
        return outcome;
    std::string name = path->filename().string();
    std::string temporaryName = "." + name + "." + std::to_string(getpid()) + ".XXXXXX";
    std::string temporary = (path->parent_path() / temporaryName).string();
    int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return outcome;
    if (!writeAll(descriptor, contents) || fchmod(descriptor, 0644) != 0) {
        unlink(temporary.c_str());
        close(descriptor);
        return outcome;
    }
    std::string temporaryDevicePath = folderOf(devicePath) + "/" + std::filesystem::path(temporary).filename().string();

    if (base) {
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path->c_str(), RENAME_EXCHANGE) == 0) {
            outcome.written = FileReplacementAccess::fromDescriptor(descriptor);
            struct stat displaced;
            if (lstat(temporary.c_str(), &displaced) == 0 && FileReplacementAccess::isSame(*base, displaced)) {
                unlink(temporary.c_str());
                return outcome;
            }
            outcome.unmerged = FileVersion::open(temporaryDevicePath);
            if (outcome.unmerged)
                outcome.unmergedTemporary = temporaryDevicePath;
            else
                unlink(temporary.c_str());
            return outcome;
        }
        if (cannotSwap(errno))
            return renameAndCheck(temporary, *path, devicePath, descriptor);
        if (errno != ENOENT) {
            unlink(temporary.c_str());
            close(descriptor);
            return outcome;
        }
        // The file went away since it was read: there is nothing to displace.
    }
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path->c_str(), RENAME_NOREPLACE) == 0) {
        outcome.written = FileReplacementAccess::fromDescriptor(descriptor);
        return outcome;
    }
    if (cannotSwap(errno))
        return renameAndCheck(temporary, *path, devicePath, descriptor);
    bool exists = errno == EEXIST;
    unlink(temporary.c_str());
    close(descriptor);
    if (exists)
        outcome.unmerged = FileVersion::open(devicePath);
    return outcome;
}

std::vector<std::string> abandonedTemporaries(std::string_view devicePath)
{
    std::vector<std::string> found;
    auto path = DevicePath::resolve(devicePath);
    if (!path)
        return found;
    std::string prefix = "." + path->filename().string() + ".";
    std::error_code error;
    time_t now = time(nullptr);
    for (std::filesystem::directory_iterator entry(path->parent_path(), error), end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (!name.starts_with(prefix))
            continue;
        std::string_view rest = std::string_view(name).substr(prefix.size());
        bool abandoned = false;
        if (rest.size() == 6) {
            struct stat info;
            abandoned = lstat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtim.tv_sec > unnamedTemporaryAge;
        } else if (rest.size() > 7 && rest[rest.size() - 7] == '.') {
            pid_t writer = 0;
            auto digits = rest.substr(0, rest.size() - 7);
            auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), writer);
            abandoned = failure == std::errc() && end == digits.data() + digits.size() && writer > 0 && writer != getpid()
                && kill(writer, 0) != 0 && errno == ESRCH;
        }
        if (abandoned)
            found.push_back(folderOf(devicePath) + "/" + name);
    }
    return found;
}

void removeTemporary(std::string_view temporaryDevicePath)
{
    if (auto path = DevicePath::resolve(temporaryDevicePath))
        unlink(path->c_str());
}

}

}
