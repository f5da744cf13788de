/*
 * Holds the fixed table of simulated devices, finds an entry by exact name and lists the names as
 * readable text. The span and the pointers handed out refer to the static table itself, so they
 * stay valid while the program runs and nobody frees them.
 */
#include "sim/Devices.h"

#include <cstdio>

namespace sim {

static constexpr SimulatedDevice devices[] = {
    { "iphone", "iPhone6,1", platform::DeviceDescription::Idiom::Phone, 320, 568, 2 },
    { "iphone-480", "iPhone4,1", platform::DeviceDescription::Idiom::Phone, 320, 480, 2 },
    { "ipad", "iPad3,4", platform::DeviceDescription::Idiom::Pad, 768, 1024, 2 },
};

std::span<const SimulatedDevice> simulatedDevices()
{
    return devices;
}

const SimulatedDevice* simulatedDevice(std::string_view name)
{
    for (auto& device : devices) {
        if (name == device.name)
            return &device;
    }
    return nullptr;
}

std::string simulatedDeviceNames(bool withScreens)
{
    std::string names;
    for (size_t i = 0; i < std::size(devices); ++i) {
        auto& device = devices[i];
        names += (i == 0 ? "" : i + 1 == std::size(devices) ? " or " : ", ") + std::string(device.name);
        if (withScreens) {
            char screen[64];
            // %g drops trailing zeros, so a width of 320.0 prints as 320.
            std::snprintf(screen, sizeof screen, " (%gx%g @%gx)", device.width, device.height, device.scale);
            names += screen;
        }
    }
    return names;
}

}
