#pragma once

#include "platform/foundation/Dictionary.h"
#include "platform/graphics/Image.h"
#include "support/TemporaryDeviceRoot.h"

#include <string>

#include <ostream>

// Readable rectangles and points in failure messages.
namespace platform {
void PrintTo(const Rect&, std::ostream*);
void PrintTo(const Point&, std::ostream*);
}

// Writes theme files into a temporary device root.
namespace theme_fixture {

std::string themeFile(const std::string& theme, const std::string& family, const std::string& file);

void writeMetrics(const testing_support::TemporaryDeviceRoot&, const std::string& theme, const std::string& family, platform::Dictionary::Entries);
void writePng(const testing_support::TemporaryDeviceRoot&, const std::string& devicePath, const platform::Image&);

}
