/*
 * Makes a uniquely named folder under the system's temporary directory the device root, through
 * DevicePath for this process and through an environment variable that child processes inherit.
 */
#include "TemporaryDeviceRoot.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace testing_support {

TemporaryDeviceRoot::TemporaryDeviceRoot()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-root-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary device root");
    m_path = pattern;
    platform::DevicePath::setRoot(m_path);
    setenv("TESSALINE_DEVICE_ROOT", m_path.c_str(), 1);
}

TemporaryDeviceRoot::~TemporaryDeviceRoot()
{
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, error);
}

std::filesystem::path TemporaryDeviceRoot::hostPath(std::string_view devicePath) const
{
    // Joining an absolute path would discard m_path, so the leading slash is dropped first.
    return m_path / std::filesystem::path(devicePath).relative_path();
}

void TemporaryDeviceRoot::writeFile(std::string_view devicePath, std::string_view contents) const
{
    auto path = hostPath(devicePath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

}
