#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

// The bytes of image files as the codec's failures need them.

// A w × h PNG of one opaque grey.
std::vector<uint8_t> greyPNG(uint32_t width, uint32_t height, uint8_t grey = 128);
// The PNG with its header claiming another size, its checksum made right
// again, as a crafted file would be.
std::vector<uint8_t> claimingPNGSize(std::vector<uint8_t> png, uint32_t width, uint32_t height);
// The JPEG with its frame header claiming another size.
std::vector<uint8_t> claimingJPEGSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height);
// The file's first `length` bytes (all of it when shorter), as a download
// cut off leaves it.
std::vector<uint8_t> cut(std::vector<uint8_t> file, size_t length);

}
