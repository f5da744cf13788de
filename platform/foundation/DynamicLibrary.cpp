#include "platform/foundation/DynamicLibrary.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace platform::DynamicLibrary {

namespace {

// The loader keeps "/proc/self/fd/N" as a name of what it loaded through it,
// and would answer that library for whatever file is opened as N later. So a
// descriptor a library was loaded through stays open for the life of the
// process, and a file loaded again goes through one it was loaded through
// before. Loads run unlocked, since a library's initialisers may load
// others: two loads of one file at once both keep theirs.
struct Held {
    std::mutex lock;
    std::multimap<std::pair<dev_t, ino_t>, FileDescriptor> descriptors;
};

Held& held()
{
    static Held held;
    return held;
}

std::string throughDescriptor(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

}

Opened open(std::string_view devicePath, int mode)
{
    auto location = DevicePath::locate(devicePath);
    if (!location)
        return { nullptr, "not a device path" };
    return open(*location, mode);
}

Opened open(const DevicePath::Location& location, int mode)
{
    if (!location.folder.isOpen() || location.name == ".")
        return { nullptr, "no such file" };
    FileDescriptor file(openat(location.folder.get(), location.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.isOpen())
        return { nullptr, errno == ELOOP ? "a link was put in its place" : std::strerror(errno) };
    struct stat info;
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return { nullptr, "not a regular file" };

    auto& [lock, descriptors] = held();
    auto identity = std::pair(info.st_dev, info.st_ino);
    int through = file.get();
    {
        std::lock_guard guard(lock);
        if (auto found = descriptors.find(identity); found != descriptors.end())
            through = found->second.get();
    }
    void* handle = dlopen(throughDescriptor(through).c_str(), mode);
    if (!handle) {
        const char* reason = dlerror();
        return { nullptr, reason ? reason : "unknown error" };
    }
    if (through == file.get()) {
        std::lock_guard guard(lock);
        descriptors.emplace(identity, std::move(file));
    }
    return { handle, {} };
}

}
