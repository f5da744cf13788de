#pragma once

#include "platform/foundation/DevicePath.h"

#include <filesystem>
#include <string_view>

namespace testing_support {

// A fresh, empty device root for one test, made current for this process and
// removed afterwards.
class TemporaryDeviceRoot {
public:
    TemporaryDeviceRoot();
    ~TemporaryDeviceRoot();
    TemporaryDeviceRoot(const TemporaryDeviceRoot&) = delete;
    TemporaryDeviceRoot& operator=(const TemporaryDeviceRoot&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The host path of a device path, for arranging files in a test.
    std::filesystem::path hostPath(std::string_view devicePath) const;
    // Writes a file (creating its folders) at a device path.
    void writeFile(std::string_view devicePath, std::string_view contents) const;

private:
    std::filesystem::path m_path;
};

}
