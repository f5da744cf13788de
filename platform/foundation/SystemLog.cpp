#include "platform/foundation/SystemLog.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace platform::SystemLog {

void log(std::string_view line)
{
    static std::mutex lock;
    std::lock_guard guard(lock);
    // Without the folder the file cannot be placed just below, and the line
    // is dropped as the system drops what it cannot log.
    [[maybe_unused]] auto made = FileManager::createDirectory("/var/log");
    auto file = DevicePath::locate(path);
    if (!file || !file->folder.isOpen())
        return;
    // Not blocking, and then only a regular file: a FIFO in the log's place
    // must not hold the process that logs.
    FileDescriptor fd(openat(file->folder.get(), file->name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0644));
    struct stat info;
    if (!fd.isOpen() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    std::string entry(line);
    entry += '\n';
    [[maybe_unused]] auto written = write(fd.get(), entry.data(), entry.size());
}

}
