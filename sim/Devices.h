#pragma once

#include "platform/foundation/DeviceDescription.h"

#include <span>
#include <string>
#include <string_view>

namespace sim {

// The devices --device can simulate. A pad's lock screen also turns to
// landscape; a phone's stays upright.
struct SimulatedDevice {
    const char* name; // what --device calls it
    const char* model;
    platform::DeviceDescription::Idiom idiom;
    double width; // points, upright
    double height;
    double scale;

    bool rotates() const { return idiom == platform::DeviceDescription::Idiom::Pad; }
    // The folder of a theme that this device's family reads.
    const char* themeFamily() const { return idiom == platform::DeviceDescription::Idiom::Pad ? "iPad" : "iPhone"; }
};

std::span<const SimulatedDevice> simulatedDevices();
// Nil for a name that is not in the table.
const SimulatedDevice* simulatedDevice(std::string_view name);
// "iphone, iphone-480 or ipad"; with the screens, "iphone (320x568 @2x), ...".
std::string simulatedDeviceNames(bool withScreens = false);

}
