#include "sim/ScratchRoot.h"

#include "platform/foundation/DevicePath.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

// Entry by entry, so that what a plain copy refuses still comes across as
// the device would have it: links as links (the root's own rules about them
// still hold), FIFOs as new FIFOs (still not files to read); sockets and
// devices, which no device root holds, are left out.
bool copyTree(const fs::path& from, const fs::path& to, std::error_code& error)
{
    fs::recursive_directory_iterator entry(from, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        fs::path target = to / entry->path().lexically_relative(from);
        auto status = entry->symlink_status(error);
        if (error)
            return false;
        if (fs::is_symlink(status))
            fs::copy_symlink(entry->path(), target, error);
        else if (fs::is_directory(status))
            fs::create_directory(target, error);
        else if (fs::is_regular_file(status))
            fs::copy_file(entry->path(), target, error);
        else if (fs::is_fifo(status) && mkfifo(target.c_str(), 0600) != 0)
            error = std::error_code(errno, std::generic_category());
        if (error)
            return false;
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
    if (!copyTree(original, m_path, error)) {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
        throw std::runtime_error("cannot copy the device root '" + original.string() + "': " + error.message());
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
