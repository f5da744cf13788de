#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <vector>

namespace testing_support {

// JPEG files written with TurboJPEG directly, in the forms the codec's own
// encoder does not write.
enum class JpegKind {
    Baseline420,
    Baseline444,
    Greyscale,
    Progressive420,
};

// "baseline 4:2:0" and so on, for a test's trace.
const char* jpegKindName(JpegKind);

std::vector<uint8_t> jpegFile(const platform::Bitmap&, JpegKind, int quality = 90);

// Where each scan's start-of-scan marker is.
std::vector<size_t> startOfScanOffsets(const std::vector<uint8_t>& jpeg);

}
