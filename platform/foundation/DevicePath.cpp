#include "platform/foundation/DevicePath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <vector>

namespace platform::DevicePath {

static std::mutex rootLock;
static std::optional<std::filesystem::path>& explicitRoot()
{
    static std::optional<std::filesystem::path> root;
    return root;
}

std::filesystem::path root()
{
    std::lock_guard guard(rootLock);
    if (explicitRoot())
        return *explicitRoot();
    const char* fromEnvironment = std::getenv("TESSALINE_DEVICE_ROOT");
    return fromEnvironment && *fromEnvironment ? std::filesystem::path(fromEnvironment) : std::filesystem::path("/nonexistent-device-root");
}

void setRoot(std::filesystem::path path)
{
    std::lock_guard guard(rootLock);
    explicitRoot() = std::move(path);
}

bool isSafeComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

namespace {

FileDescriptor openFolder(int at, const std::string& name)
{
    return FileDescriptor(openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

void pushComponentsInFront(std::deque<std::string>& pending, std::string_view path)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    pending.insert(pending.begin(), components.begin(), components.end());
}

// None when the entry is no link; empty for a link whose target does not fit.
std::optional<std::string> linkTarget(int folder, const std::string& name)
{
    char target[PATH_MAX];
    ssize_t length = readlinkat(folder, name.c_str(), target, sizeof target);
    if (length < 0)
        return std::nullopt;
    if (static_cast<size_t>(length) == sizeof target)
        return std::string();
    return std::string(target, static_cast<size_t>(length));
}

}

std::optional<Location> locate(std::string_view devicePath)
{
    if (devicePath.empty() || devicePath[0] != '/')
        return std::nullopt;
    std::deque<std::string> pending;
    pushComponentsInFront(pending, devicePath);
    for (auto& component : pending) {
        if (!isSafeComponent(component))
            return std::nullopt;
    }

    std::filesystem::path rootPath = root();
    std::vector<FileDescriptor> folders;
    folders.emplace_back(open(rootPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folders[0].isOpen())
        return std::nullopt;

    // `names` are the folders walked below the root and `folders` the open
    // ones among them, the root first. Past a missing folder there are fewer
    // `folders` than names plus one: the rest is only named (nothing below a
    // missing folder exists, so no link can either) until ".." climbs back.
    std::vector<std::string> names;
    auto isMissing = [&] { return folders.size() <= names.size(); };
    auto hostPath = [&](const std::string& last) {
        std::filesystem::path path = rootPath;
        for (auto& name : names)
            path /= name;
        return path / last;
    };
    int links = 0;

    while (!pending.empty()) {
        std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            if (names.empty())
                return std::nullopt;
            names.pop_back();
            if (folders.size() > names.size() + 1)
                folders.pop_back();
            continue;
        }
        if (names.size() >= maximumDepth)
            return std::nullopt;
        if (isMissing()) {
            names.push_back(std::move(name));
            continue;
        }
        // A folder opens as one and a link does not; asking in that order
        // costs a folder (the common case) one call.
        int here = folders.back().get();
        FileDescriptor next = openFolder(here, name);
        if (next.isOpen()) {
            folders.push_back(std::move(next));
            names.push_back(std::move(name));
            continue;
        }
        int openError = errno;
        auto target = openError == ENOENT ? std::nullopt : linkTarget(here, name);
        if (!target) {
            // Missing, or neither folder nor link (a file, a FIFO...).
            if (pending.empty())
                return Location { std::move(folders.back()), name, hostPath(name) };
            names.push_back(std::move(name));
            continue;
        }
        if (++links > maximumLinks || target->empty())
            return std::nullopt;
        pushComponentsInFront(pending, *target);
        if ((*target)[0] == '/') {
            names.clear();
            folders.resize(1);
        }
    }

    if (names.empty())
        return Location { std::move(folders[0]), ".", rootPath };
    std::string last = std::move(names.back());
    names.pop_back();
    FileDescriptor holder = isMissing() ? FileDescriptor() : std::move(folders[names.size()]);
    return Location { std::move(holder), last, hostPath(last) };
}

std::optional<std::filesystem::path> resolve(std::string_view devicePath)
{
    auto location = locate(devicePath);
    if (!location)
        return std::nullopt;
    return std::move(location->hostPath);
}

}
