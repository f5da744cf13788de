#pragma once

#include <optional>
#include <string>

namespace platform {

// The device a process runs on, read from the device root: the system version
// from "/System/Library/CoreServices/SystemVersion.plist" (ProductVersion) and
// the model, idiom and main screen from the simulator's own
// "/System/Library/CoreServices/SimulatedDevice.plist". A process may override
// any of it for its own run (the simulator's --device, --scale, --system).
struct DeviceDescription {
    enum class Idiom : long {
        Phone = 0,
        Pad = 1,
    };

    std::string model = "iPhone6,1";
    Idiom idiom = Idiom::Phone;
    std::string systemVersion = "7.0";
    double screenWidth = 320; // points
    double screenHeight = 568;
    double screenScale = 2;

    // The description of the current device root with this process's overrides.
    // The files are read once per root; setOverrides makes the next call read
    // them again.
    static DeviceDescription current();

    struct Overrides {
        std::optional<std::string> model;
        std::optional<Idiom> idiom;
        std::optional<std::string> systemVersion;
        std::optional<double> screenWidth;
        std::optional<double> screenHeight;
        std::optional<double> screenScale;
    };
    static void setOverrides(Overrides);

    static constexpr const char* systemVersionPath = "/System/Library/CoreServices/SystemVersion.plist";
    static constexpr const char* simulatedDevicePath = "/System/Library/CoreServices/SimulatedDevice.plist";

    // Writes both files for a new device root.
    bool write() const;
};

}
