#include "platform/foundation/DarwinNotifyCenter.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/String.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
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
    pid_t listener = 0; // a forked child inherits the centre but not the FIFO
    int fifo = -1;
    std::string fifoPath;
    std::string pendingFolder; // device path
    std::string pending;

    void startListening();
    void deliverArrived();
};

namespace {

constexpr std::string_view fifoSuffix = ".fifo";
constexpr std::string_view pendingSuffix = ".pending";

std::string randomText()
{
    static std::mt19937_64 random { std::random_device {}() ^ static_cast<uint64_t>(getpid()) };
    return std::to_string(random());
}

std::string folderEntry(std::string_view name)
{
    return std::string(DarwinNotifications::folder) + "/" + std::string(name);
}

bool isValidName(const std::string& name)
{
    return !name.empty() && name.size() <= DarwinNotifications::maximumNameLength && name.find('\n') == std::string::npos;
}

// An open folder of the device root, for the *at calls.
FileDescriptor openFolder(std::string_view devicePath)
{
    auto location = DevicePath::locate(devicePath);
    if (!location || !location->folder.isOpen())
        return FileDescriptor();
    return FileDescriptor(openat(location->folder.get(), location->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::vector<std::string> entriesOf(int folder)
{
    std::vector<std::string> names;
    int listing = dup(folder);
    DIR* directory = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!directory) {
        if (listing >= 0)
            close(listing);
        return names;
    }
    while (dirent* entry = readdir(directory)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(directory);
    return names;
}

std::optional<std::string> readRecord(int folder, const std::string& entry)
{
    FileDescriptor fd(openat(folder, entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!fd.isOpen() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) > DarwinNotifications::maximumNameLength)
        return std::nullopt;
    std::string text(static_cast<size_t>(info.st_size), '\0');
    ssize_t got = pread(fd.get(), text.data(), text.size(), 0);
    if (got != static_cast<ssize_t>(text.size()))
        return std::nullopt;
    return text;
}

void removeFolderAndRecords(std::string_view devicePath)
{
    FileDescriptor folder = openFolder(devicePath);
    if (folder.isOpen()) {
        for (auto& entry : entriesOf(folder.get()))
            unlinkat(folder.get(), entry.c_str(), 0);
    }
    if (auto location = DevicePath::locate(devicePath); location && location->folder.isOpen())
        unlinkat(location->folder.get(), location->name.c_str(), AT_REMOVEDIR);
}

void removeOwnFifo()
{
    auto* center = CFNotificationCenterGetDarwinNotifyCenter();
    if (center->listener != getpid())
        return;
    unlink(center->fifoPath.c_str());
    removeFolderAndRecords(center->pendingFolder);
}

uint64_t nameHash(std::string_view name)
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// One record per name: a file whose content is the name, under a key made
// from its hash (with a counter after it for names whose hashes meet). It
// appears whole, by link(), so a record present is a record complete; and a
// record already there for this name is this post's too, since the observer
// reads it only after this post began.
bool recordPending(std::string_view pendingFolder, const std::string& name)
{
    FileDescriptor folder = openFolder(pendingFolder);
    if (!folder.isOpen())
        return false;
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(nameHash(name)));
    std::string temporary = "." + std::string(key) + "-" + std::to_string(getpid()) + "-" + randomText();
    FileDescriptor written(openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!written.isOpen())
        return false;
    bool whole = write(written.get(), name.data(), name.size()) == static_cast<ssize_t>(name.size());
    written.reset();
    bool recorded = false;
    for (int attempt = 0, counter = 0; whole && !recorded && attempt < 64; ++attempt) {
        std::string entry = std::string(key) + "-" + std::to_string(counter);
        if (linkat(folder.get(), temporary.c_str(), folder.get(), entry.c_str(), 0) == 0) {
            recorded = true;
        } else if (errno != EEXIST) {
            break;
        } else if (auto existing = readRecord(folder.get(), entry)) {
            if (*existing == name)
                recorded = true;
            else
                ++counter;
        } else if (struct stat info; fstatat(folder.get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            ++counter; // not a record of ours: passed over
        }
        // Gone between the link and the read: drained just now; link again.
    }
    unlinkat(folder.get(), temporary.c_str(), 0);
    return recorded;
}

std::vector<std::string> drainPending(std::string_view pendingFolder)
{
    std::vector<std::string> names;
    FileDescriptor folder = openFolder(pendingFolder);
    if (!folder.isOpen())
        return names;
    auto entries = entriesOf(folder.get());
    std::sort(entries.begin(), entries.end());
    for (auto& entry : entries) {
        if (entry[0] == '.')
            continue;
        auto name = readRecord(folder.get(), entry);
        unlinkat(folder.get(), entry.c_str(), 0);
        if (name && isValidName(*name))
            names.push_back(std::move(*name));
    }
    return names;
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
    std::string id = std::to_string(getpid()) + "-" + randomText();
    std::string temporary = (*folder / ("." + id + std::string(fifoSuffix))).string();
    if (mkfifo(temporary.c_str(), 0600) != 0)
        return;
    // Opened for reading and writing, so the FIFO never reports end of file
    // while no poster has it open; the pending folder is made first and the
    // FIFO renamed into place only once open, so a poster never finds a FIFO
    // without its folder, nor mistakes it for a dead process's.
    fifo = open(temporary.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    std::string final = (*folder / (id + std::string(fifoSuffix))).string();
    std::string pendingPath = folderEntry(id + std::string(pendingSuffix));
    bool ready = fifo >= 0 && FileManager::createDirectory(pendingPath);
    if (!ready || rename(temporary.c_str(), final.c_str()) != 0) {
        if (fifo >= 0)
            close(fifo);
        fifo = -1;
        unlink(temporary.c_str());
        if (ready)
            removeFolderAndRecords(pendingPath);
        return;
    }
    fifoPath = final;
    pendingFolder = pendingPath;
    listener = getpid();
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
    // Each distinct name once, in the order first posted; the records of
    // posts that found the FIFO full come after what it held, and only once
    // it is empty, so a poster that recorded a name and then found the FIFO
    // still full knows this drain is still to come.
    std::vector<std::string> names;
    auto add = [&](std::string name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    size_t start = 0;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
        add(pending.substr(start, end - start));
    pending.erase(0, start);
    for (auto& name : drainPending(pendingFolder))
        add(std::move(name));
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
        if (!entry.ends_with(fifoSuffix) || entry[0] == '.')
            continue;
        std::string id = entry.substr(0, entry.size() - fifoSuffix.size());
        auto path = DevicePath::resolve(folderEntry(entry));
        if (!path)
            continue;
        // Only ever a FIFO: a link or plain file planted in the folder must not
        // receive the write.
        FileDescriptor fd(open(path->c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.isOpen()) {
            if (errno == ENXIO) {
                // Its process is gone.
                unlink(path->c_str());
                removeFolderAndRecords(folderEntry(id + std::string(pendingSuffix)));
            }
            continue;
        }
        struct stat info;
        if (fstat(fd.get(), &info) != 0 || !S_ISFIFO(info.st_mode))
            continue;
        // Shorter than PIPE_BUF, so the write is atomic: whole or not at all.
        if (write(fd.get(), line.data(), line.size()) >= 0 || errno != EAGAIN)
            continue;
        // Full: the name waits in the observer's pending folder. The FIFO is
        // tried again afterwards, so the observer cannot have drained its
        // folder between the first try and the record and then gone to
        // sleep: either this write wakes it, or the FIFO is still full and
        // the drain that empties it reads the folder after the record.
        if (!recordPending(folderEntry(id + std::string(pendingSuffix)), name))
            continue;
        [[maybe_unused]] auto wake = write(fd.get(), line.data(), line.size());
    }
}

}
