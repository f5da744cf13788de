#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace sim::studio {

// Tells of the files another program changes in a theme folder and in its
// family folders (an image editor saving "Overlay.png"), through inotify,
// on a thread of its own. The changes of a short burst (a write, then a
// rename over the file) come together, as paths relative to the folder.
class FolderWatch {
public:
    using Changed = std::function<void(const std::vector<std::filesystem::path>&)>;
    // Throws a VerbError when the folder cannot be watched.
    FolderWatch(std::filesystem::path folder, Changed);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

private:
    void watch(const std::filesystem::path& relative);
    void run();
    // What one read of the inotify descriptor holds; false once it fails.
    bool take(std::vector<std::filesystem::path>& changed);

    std::filesystem::path m_folder;
    Changed m_changed;
    platform::FileDescriptor m_inotify;
    platform::FileDescriptor m_wake;
    std::map<int, std::filesystem::path> m_watched;
    std::thread m_thread;
};

}
