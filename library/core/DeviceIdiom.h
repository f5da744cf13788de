#pragma once

namespace tessaline::core {

// Whether the current device answers `userInterfaceIdiom` with the pad's
// idiom; a device that cannot say counts as a phone. Asked afresh each time
// (the answer of the device, not the family folder in `deviceName`).
bool deviceReportsPad();

}
