#pragma once

#include "platform/graphics/Image.h"

#include <string>

namespace sim {

// An image file of the host's file system (not a device path), decoded as
// the device decodes one: a "@2x" name is read at scale 2. Nil with a one-line
// reason in `error` when it cannot be read or decoded.
platform::Ref<platform::Image> readImageFile(const std::string& hostPath, std::string& error);

}
