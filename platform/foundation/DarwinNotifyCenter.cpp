#include "platform/foundation/DarwinNotifyCenter.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/FolderEntries.h"
#include "platform/foundation/String.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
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
    FileDescriptor folder; // the notifyd folder the FIFO is in
    std::string fifoName;
    FileDescriptor pendingFolder; // the one this process made
    std::string pendingName;
    std::string pending;

    void startListening();
    void deliverArrived();
};

namespace {

constexpr std::string_view fifoSuffix = ".fifo";
constexpr std::string_view pendingSuffix = ".pending";
constexpr mode_t pendingMode = 0700;

std::string randomText()
{
    static std::mt19937_64 random { std::random_device {}() ^ static_cast<uint64_t>(getpid()) };
    return std::to_string(random());
}

bool isValidName(const std::string& name)
{
    return !name.empty() && name.size() <= DarwinNotifications::maximumNameLength && name.find('\n') == std::string::npos;
}

bool isKey(std::string_view text)
{
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool isNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<key>-<counter>"
bool isRecordName(std::string_view entry)
{
    return entry.size() > 17 && isKey(entry.substr(0, 16)) && entry[16] == '-' && isNumber(entry.substr(17));
}

// ".<key>-<pid>-<random>"
bool isTemporaryName(std::string_view entry)
{
    if (entry.size() < 18 || entry[0] != '.' || !isKey(entry.substr(1, 16)) || entry[17] != '-')
        return false;
    entry.remove_prefix(18);
    size_t dash = entry.find('-');
    return dash != std::string_view::npos && isNumber(entry.substr(0, dash)) && isNumber(entry.substr(dash + 1));
}

// An open folder of the device root, for the *at calls; errno says why not
// (ENOENT when a folder on the way is missing).
FileDescriptor openFolder(std::string_view devicePath)
{
    auto location = DevicePath::locate(devicePath);
    if (!location) {
        errno = ELOOP;
        return FileDescriptor();
    }
    if (!location->folder.isOpen()) {
        errno = ENOENT;
        return FileDescriptor();
    }
    return FileDescriptor(openat(location->folder.get(), location->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The pending folder `name` of the notifyd folder when it is one an observer
// made (see the header); none for a link or anything else in its place.
FileDescriptor openPendingFolder(int folder, const std::string& name)
{
    FileDescriptor pending(openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!pending.isOpen() || fstat(pending.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()
        || (info.st_mode & 07777) != pendingMode)
        return FileDescriptor();
    return pending;
}

// Whether `name` in `folder` is still the file open as `fd`.
bool isStill(int folder, const std::string& name, int fd)
{
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

bool isRegularEntry(int folder, const std::string& name)
{
    struct stat info;
    return fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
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

// The records and temporaries in a pending folder, and the folder once empty.
void removePendingFolder(int folder, const std::string& name, const FileDescriptor& pending)
{
    for (auto& entry : folderEntries(pending.get())) {
        if ((isRecordName(entry) || isTemporaryName(entry)) && isRegularEntry(pending.get(), entry))
            unlinkat(pending.get(), entry.c_str(), 0);
    }
    if (isStill(folder, name, pending.get()))
        unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

void removeOwnFifo()
{
    auto* center = CFNotificationCenterGetDarwinNotifyCenter();
    if (center->listener != getpid())
        return;
    int folder = center->folder.get();
    if (isStill(folder, center->fifoName, center->fifo))
        unlinkat(folder, center->fifoName.c_str(), 0);
    removePendingFolder(folder, center->pendingName, center->pendingFolder);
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
bool recordPending(int folder, const std::string& name)
{
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(nameHash(name)));
    std::string temporary = "." + std::string(key) + "-" + std::to_string(getpid()) + "-" + randomText();
    FileDescriptor written(openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!written.isOpen())
        return false;
    bool whole = write(written.get(), name.data(), name.size()) == static_cast<ssize_t>(name.size());
    written.reset();
    bool recorded = false;
    for (int attempt = 0, counter = 0; whole && !recorded && attempt < 64; ++attempt) {
        std::string entry = std::string(key) + "-" + std::to_string(counter);
        if (linkat(folder, temporary.c_str(), folder, entry.c_str(), 0) == 0) {
            recorded = true;
        } else if (errno != EEXIST) {
            break;
        } else if (auto existing = readRecord(folder, entry)) {
            if (*existing == name)
                recorded = true;
            else
                ++counter;
        } else if (struct stat info; fstatat(folder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            ++counter; // not a record of ours: passed over
        }
        // Gone between the link and the read: drained just now; link again.
    }
    unlinkat(folder, temporary.c_str(), 0);
    return recorded;
}

// What is not a record of a name (a link, a FIFO, a file too long) stays
// where it is, untouched.
std::vector<std::string> drainPending(int folder)
{
    std::vector<std::string> names;
    auto entries = folderEntries(folder);
    std::sort(entries.begin(), entries.end());
    for (auto& entry : entries) {
        if (!isRecordName(entry))
            continue;
        auto name = readRecord(folder, entry);
        if (!name || !isValidName(*name))
            continue;
        unlinkat(folder, entry.c_str(), 0);
        names.push_back(std::move(*name));
    }
    return names;
}

std::string unusableFolder(int error)
{
    std::string folder = DarwinNotifications::folder;
    if (error == ENOTDIR)
        return folder + " is not a folder, so no observer can listen there";
    return "cannot open " + folder + ": " + std::strerror(error);
}

}

void NotifyCenter::startListening()
{
    if (fifo >= 0)
        return;
    // A folder that cannot be made is one that cannot be opened just below,
    // where listening quietly stops.
    [[maybe_unused]] auto notifydMade = FileManager::createDirectory(DarwinNotifications::folder);
    FileDescriptor here = openFolder(DarwinNotifications::folder);
    if (!here.isOpen())
        return;
    std::string id = std::to_string(getpid()) + "-" + randomText();
    std::string temporary = "." + id + std::string(fifoSuffix);
    if (mkfifoat(here.get(), temporary.c_str(), 0600) != 0)
        return;
    // Opened for reading and writing, so the FIFO never reports end of file
    // while no poster has it open; the pending folder is made first and the
    // FIFO renamed into place only once open, so a poster never finds a FIFO
    // without its folder, nor mistakes it for a dead process's.
    FileDescriptor opened(openat(here.get(), temporary.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    std::string final = id + std::string(fifoSuffix);
    std::string pendingEntry = id + std::string(pendingSuffix);
    struct stat info;
    bool isFifo = opened.isOpen() && fstat(opened.get(), &info) == 0 && S_ISFIFO(info.st_mode);
    FileDescriptor made;
    bool folderMade = isFifo && mkdirat(here.get(), pendingEntry.c_str(), pendingMode) == 0;
    if (folderMade) {
        // The mode the posters check for, whatever the umask took from it.
        made = FileDescriptor(openat(here.get(), pendingEntry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (made.isOpen() && fchmod(made.get(), pendingMode) != 0)
            made.reset();
    }
    if (!made.isOpen() || renameat(here.get(), temporary.c_str(), here.get(), final.c_str()) != 0) {
        unlinkat(here.get(), temporary.c_str(), 0);
        if (made.isOpen())
            removePendingFolder(here.get(), pendingEntry, made);
        else if (folderMade)
            unlinkat(here.get(), pendingEntry.c_str(), AT_REMOVEDIR);
        return;
    }
    fifo = opened.release();
    folder = std::move(here);
    fifoName = final;
    pendingFolder = std::move(made);
    pendingName = pendingEntry;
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
    for (auto& name : drainPending(pendingFolder.get()))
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
    if (!center)
        return;
    // The system's call answers nothing: a post that can reach no one is as
    // silent as one nobody listens to.
    [[maybe_unused]] auto posted = DarwinNotifications::post(name);
}

Outcome<void> DarwinNotifications::post(const std::string& name)
{
    if (!isValidName(name))
        return failure("a notification name is 1 to " + std::to_string(maximumNameLength) + " characters on one line");
    FileDescriptor here = openFolder(folder);
    if (!here.isOpen()) {
        // No folder: nobody has listened yet.
        if (errno == ENOENT)
            return {};
        return failure(unusableFolder(errno));
    }
    std::string line = name + "\n";
    bool reached = false;
    for (auto& entry : folderEntries(here.get())) {
        if (!entry.ends_with(fifoSuffix) || entry[0] == '.')
            continue;
        std::string pendingEntry = entry.substr(0, entry.size() - fifoSuffix.size()) + std::string(pendingSuffix);
        // Only ever a FIFO: a link or plain file planted in the folder must not
        // receive the write.
        FileDescriptor fd(openat(here.get(), entry.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.isOpen()) {
            struct stat info;
            if (errno == ENXIO && fstatat(here.get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISFIFO(info.st_mode)) {
                // Its process is gone.
                unlinkat(here.get(), entry.c_str(), 0);
                if (FileDescriptor pending = openPendingFolder(here.get(), pendingEntry); pending.isOpen())
                    removePendingFolder(here.get(), pendingEntry, pending);
            }
            continue;
        }
        struct stat info;
        if (fstat(fd.get(), &info) != 0 || !S_ISFIFO(info.st_mode))
            continue;
        // Shorter than PIPE_BUF, so the write is atomic: whole or not at all.
        if (write(fd.get(), line.data(), line.size()) >= 0) {
            reached = true;
            continue;
        }
        if (errno != EAGAIN)
            continue;
        // Full: the name waits in the observer's pending folder. The FIFO is
        // tried again afterwards, so the observer cannot have drained its
        // folder between the first try and the record and then gone to
        // sleep: either this write wakes it, or the FIFO is still full and
        // the drain that empties it reads the folder after the record.
        FileDescriptor pending = openPendingFolder(here.get(), pendingEntry);
        if (!pending.isOpen() || !recordPending(pending.get(), name))
            continue;
        reached = true;
        [[maybe_unused]] auto wake = write(fd.get(), line.data(), line.size());
    }
    if (!reached && faccessat(here.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return failure(std::string(folder) + " cannot be written to, so no observer can listen there: " + std::strerror(errno));
    return {};
}

}
