#include "platform/foundation/FileManager.h"

#include "platform/foundation/DevicePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::FileManager {

namespace fs = std::filesystem;

bool fileExists(std::string_view devicePath)
{
    auto path = DevicePath::resolve(devicePath);
    std::error_code error;
    return path && fs::exists(*path, error);
}

bool isDirectory(std::string_view devicePath)
{
    auto path = DevicePath::resolve(devicePath);
    std::error_code error;
    return path && fs::is_directory(*path, error);
}

std::vector<std::string> contentsOfDirectory(std::string_view devicePath)
{
    std::vector<std::string> names;
    auto path = DevicePath::resolve(devicePath);
    if (!path)
        return names;
    std::error_code error;
    for (fs::directory_iterator entry(*path, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<uint8_t>> contentsAtPath(std::string_view devicePath, size_t limit)
{
    auto path = DevicePath::resolve(devicePath);
    if (!path)
        return std::nullopt;
    int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > limit) {
        close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    bytes.resize(done);
    return bytes;
}

bool writeAtomically(std::string_view devicePath, const void* bytes, size_t length)
{
    auto path = DevicePath::resolve(devicePath);
    if (!path)
        return false;
    std::string temporary = (path->parent_path() / ("." + path->filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const auto* cursor = static_cast<const uint8_t*>(bytes);
    size_t remaining = length;
    bool ok = true;
    while (remaining > 0) {
        ssize_t written = write(fd, cursor, remaining);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        cursor += written;
        remaining -= static_cast<size_t>(written);
    }
    ok = fchmod(fd, 0644) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), path->c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

bool createDirectory(std::string_view devicePath)
{
    auto path = DevicePath::resolve(devicePath);
    std::error_code error;
    return path && (fs::create_directories(*path, error) || fs::is_directory(*path, error));
}

}
