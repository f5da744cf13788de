#include "platform/foundation/SystemLog.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace platform::SystemLog {

void log(std::string_view line)
{
    static std::mutex lock;
    std::lock_guard guard(lock);
    FileManager::createDirectory("/var/log");
    auto file = DevicePath::resolve(path);
    if (!file)
        return;
    int fd = open(file->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    std::string entry(line);
    entry += '\n';
    [[maybe_unused]] auto written = write(fd, entry.data(), entry.size());
    close(fd);
}

}
