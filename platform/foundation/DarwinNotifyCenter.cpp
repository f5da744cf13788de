#include "platform/foundation/DarwinNotifyCenter.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/String.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

struct NotifyCenter {
    struct Observer {
        const void* observer;
        NotificationCallback callback;
        std::string name;
    };

    std::vector<Observer> observers;
    int fifo = -1;
    std::string fifoPath;
    std::string pending;

    void startListening();
    void deliverArrived();
};

namespace {

std::string uniqueFifoName()
{
    std::random_device entropy;
    return std::to_string(getpid()) + "-" + std::to_string(entropy()) + ".fifo";
}

void removeOwnFifo()
{
    auto* center = CFNotificationCenterGetDarwinNotifyCenter();
    if (!center->fifoPath.empty())
        unlink(center->fifoPath.c_str());
}

bool isValidName(const std::string& name)
{
    return !name.empty() && name.size() <= DarwinNotifications::maximumNameLength && name.find('\n') == std::string::npos;
}

}

void NotifyCenter::startListening()
{
    if (fifo >= 0)
        return;
    FileManager::createDirectory(DarwinNotifications::folder);
    auto folder = DevicePath::resolve(DarwinNotifications::folder);
    if (!folder)
        return;
    std::string name = uniqueFifoName();
    std::string temporary = (*folder / ("." + name)).string();
    if (mkfifo(temporary.c_str(), 0600) != 0)
        return;
    // Opened for reading and writing, so the FIFO never reports end of file
    // while no poster has it open; it is renamed into place only once open, so
    // a poster never mistakes it for a dead process's.
    fifo = open(temporary.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    std::string final = (*folder / name).string();
    if (fifo < 0 || rename(temporary.c_str(), final.c_str()) != 0) {
        if (fifo >= 0)
            close(fifo);
        fifo = -1;
        unlink(temporary.c_str());
        return;
    }
    fifoPath = final;
    std::atexit(removeOwnFifo);
    RunLoop::main().addSource(fifo, [this] { deliverArrived(); });
}

void NotifyCenter::deliverArrived()
{
    char buffer[4096];
    for (;;) {
        ssize_t got = read(fifo, buffer, sizeof buffer);
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
    }
    // Each distinct name once, in the order first posted.
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string name = pending.substr(start, end - start);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    pending.erase(0, start);
    for (auto& name : names) {
        Id nameObject = String::make(name);
        auto snapshot = observers;
        for (auto& observer : snapshot) {
            if (observer.name == name)
                observer.callback(this, const_cast<void*>(observer.observer), nameObject, nullptr, nullptr);
        }
    }
}

NotifyCenter* CFNotificationCenterGetDarwinNotifyCenter()
{
    static NotifyCenter* center = new NotifyCenter;
    return center;
}

void CFNotificationCenterAddObserver(NotifyCenter* center, const void* observer, NotificationCallback callback, const std::string& name, const void*, SuspensionBehavior)
{
    if (!center || !callback || !isValidName(name))
        return;
    center->observers.push_back({ observer, callback, name });
    center->startListening();
}

void CFNotificationCenterPostNotification(NotifyCenter* center, const std::string& name, const void*, const Id&, bool)
{
    if (!center || !isValidName(name))
        return;
    std::string line = name + "\n";
    for (auto& entry : FileManager::contentsOfDirectory(DarwinNotifications::folder)) {
        if (!entry.ends_with(".fifo") || entry[0] == '.')
            continue;
        auto path = DevicePath::resolve(std::string(DarwinNotifications::folder) + "/" + entry);
        if (!path)
            continue;
        // Only ever a FIFO: a link or plain file planted in the folder must not
        // receive the write.
        int fd = open(path->c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENXIO)
                unlink(path->c_str()); // its process is gone
            continue;
        }
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) {
            close(fd);
            continue;
        }
        // Shorter than PIPE_BUF, so the write is atomic.
        [[maybe_unused]] auto written = write(fd, line.data(), line.size());
        close(fd);
    }
}

}
