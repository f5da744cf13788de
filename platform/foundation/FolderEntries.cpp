/*
 * Lists a folder through a second descriptor opened on it, so closing the listing leaves the
 * caller's descriptor open.
 */
#include "platform/foundation/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace platform {

namespace {

struct CloseListing {
    void operator()(DIR* listing) const { closedir(listing); }
};

}

std::vector<std::string> folderEntries(int folder)
{
    std::vector<std::string> names;
    int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    // From here the listing owns the descriptor: closedir closes both.
    std::unique_ptr<DIR, CloseListing> entries(fdopendir(listing));
    // When no listing was made, nothing has taken the descriptor over, so it is closed by hand.
    if (!entries) {
        close(listing);
        return names;
    }
    while (dirent* entry = readdir(entries.get())) {
        // This only views the entry's buffer; emplace_back copies the name before the next readdir
        // can overwrite it.
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

}
