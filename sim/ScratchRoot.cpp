#include "sim/ScratchRoot.h"

#include "platform/foundation/DevicePath.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace sim {

ScratchRoot::ScratchRoot(const fs::path& original)
{
    std::error_code error;
    std::string pattern = (fs::temp_directory_path(error) / "tessaline-root-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch copy of the device root in " + fs::temp_directory_path(error).string());
    m_path = pattern;
    // Links are copied as links: the root's own rules about them still hold.
    fs::copy(original, m_path, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        fs::remove_all(m_path, error);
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
