#pragma once

#include "platform/graphics/Image.h"

#include <string>

namespace sim {

// An image file of the host's file system (not a device path), decoded as
// the device decodes one: a "@2x" name is read at scale 2. Throws a
// VerbError that says why when it cannot be read or decoded.
platform::Ref<platform::Image> readImageFile(const std::string& hostPath);

}
