#include "sim/ScratchRoot.h"

#include "platform/foundation/DevicePath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

// What this process may not read of the root is the device user's to meet,
// not a reason to fail the copy.
bool isRefusal(const std::error_code& error)
{
    return error.value() == EACCES || error.value() == EPERM;
}

// What went while it was being copied was never the root's to keep: the
// device's notification observers make and remove their FIFOs in it as
// processes on the same root come and go.
bool isVanished(const std::error_code& error)
{
    return error.value() == ENOENT;
}

// How a readable regular file comes into the copy.
enum class Files {
    // Copied: a run may write into it in place.
    Copied,
    // A hard link to the root's own where the file system allows one, and
    // copied otherwise.
    Linked,
};

// The device's data side, /var, is where a run writes into files in place
// (the system log appended to, the notification folder's files, the radio
// artwork put in place by the simulator). Everywhere else every writer puts
// a new file in place of the old one (a temporary renamed or swapped over
// it), so the root's own files are only ever read there, and a link to each
// costs nothing where a copy of the libraries and themes is most of a run.
Files filesOfTopEntry(const fs::path& name)
{
    return name == "var" ? Files::Copied : Files::Linked;
}

bool copyEntry(const fs::path& from, const fs::path& to, const fs::file_status&, Files, std::error_code& error);

// A folder's entries into the folder `to`. False, with the reason in
// `error`, when the copy cannot be made; `whole` is false when this process
// may not list the folder or look at one of its entries. `files` is how its
// files come across, or none for the root's own entries, which choose by
// their names.
bool copyEntries(const fs::path& from, const fs::path& to, std::optional<Files> files, bool& whole, std::error_code& error)
{
    whole = true;
    fs::directory_iterator entry(from, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        auto status = entry->symlink_status(error);
        if (error && isRefusal(error)) {
            whole = false;
            error.clear();
            continue;
        }
        auto name = entry->path().filename();
        if (!error)
            copyEntry(entry->path(), to / name, status, files.value_or(filesOfTopEntry(name)), error);
        if (error && isVanished(error)) {
            error.clear();
            continue;
        }
        if (error)
            return false;
    }
    if (error && isRefusal(error)) {
        whole = false;
        error.clear();
    }
    return !error;
}

// Entry by entry, so that what a plain copy refuses still comes across as
// the device would have it: links as links (the root's own rules about them
// still hold), FIFOs as new FIFOs (still not files to read); sockets and
// devices, which no device root holds, are left out. What this process may
// not read comes across empty with its own permissions, so that the host
// meets it as it would on the device (an unreadable preferences file or
// folder is no preferences) instead of the run failing.
bool copyEntry(const fs::path& from, const fs::path& to, const fs::file_status& status, Files files, std::error_code& error)
{
    auto mode = mode_t(status.permissions()) & 07777;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, error);
    } else if (fs::is_directory(status)) {
        bool whole = true;
        if (!fs::create_directory(to, error) || !copyEntries(from, to, files, whole, error))
            return false;
        if (!whole)
            fs::permissions(to, status.permissions(), error);
    } else if (fs::is_regular_file(status)) {
        int readable = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (readable >= 0) {
            close(readable);
            if (files == Files::Copied || link(from.c_str(), to.c_str()) != 0)
                fs::copy_file(from, to, error);
        } else if (errno == EACCES || errno == EPERM) {
            int placeholder = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (placeholder < 0 || fchmod(placeholder, mode) != 0)
                error = std::error_code(errno, std::generic_category());
            if (placeholder >= 0)
                close(placeholder);
        } else {
            error = std::error_code(errno, std::generic_category());
        }
    } else if (fs::is_fifo(status) && mkfifo(to.c_str(), 0600) != 0) {
        error = std::error_code(errno, std::generic_category());
    }
    return !error;
}

}

ScratchRoot::ScratchRoot(const fs::path& original)
{
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "tessaline-root-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch copy of the device root in " + fs::temp_directory_path(error).string());
    m_path = pattern;
    // The root itself must be read: without it there is nothing to run on.
    bool whole = true;
    if (!copyEntries(original, m_path, std::nullopt, whole, error) || !whole) {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
        throw std::runtime_error("cannot copy the device root '" + original.string() + "': " + (error ? error.message() : std::generic_category().message(EACCES)));
    }
}

ScratchRoot::~ScratchRoot()
{
    std::error_code error;
    fs::remove_all(m_path, error);
}

void ScratchRoot::makeCurrent() const
{
    platform::DevicePath::setRoot(m_path);
    setenv("TESSALINE_DEVICE_ROOT", m_path.c_str(), 1);
}

}
