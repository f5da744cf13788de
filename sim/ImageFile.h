#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// An image file of the host's file system (not a device path), decoded as
// the device decodes one: a "@2x" name is read at scale 2. Throws a
// VerbError that says why when it cannot be read or decoded.
platform::Ref<platform::Image> readImageFile(const std::string& hostPath);

// An artwork file's own bytes, as a host hands them on as encoded data, with
// the image they decode to (the check that they decode, kept so that a host
// that can take the image need not decode them again); throws a VerbError
// that says why they cannot be read or decoded.
struct ArtworkFile {
    std::vector<uint8_t> bytes;
    platform::Ref<platform::Image> image;
};
ArtworkFile readArtworkFile(const std::string& hostPath);

}
