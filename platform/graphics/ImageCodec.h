#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Decoding and encoding. Dimensions are read from the header first and
// anything larger than Bitmap::maximumPixels is refused before allocating;
// truncated or garbage data gives no image, never a crash.
namespace ImageCodec {

// PNG or JPEG by content. Decoded images get `scale` (pixels per point).
Ref<Image> decode(const uint8_t* bytes, size_t length, double scale = 1);
// From a device path; a file named "name@2x.png" decodes at scale 2. A file
// larger than `maximumFileBytes`, or one that is not a regular file, gives no
// image.
constexpr size_t maximumFileBytes = 64 << 20;
Ref<Image> decodeFile(std::string_view devicePath);

// JPEG at a quality in 0..1 (the platform maps it to libjpeg's 1..100, see
// jpegQuality). None for an image without a bitmap. Alpha is dropped, so
// translucent pixels come out as if drawn over black. The same pixels and
// quality always give the same bytes (change detection compares them).
std::optional<std::vector<uint8_t>> encodeJPEG(const Image&, double quality);
// libjpeg's quality for a quality in 0..1: round(quality × 100), at least 1
// (so 0.01 and anything below it, NaN included, give 1), at most 100.
int jpegQuality(double quality);
// PNG, straight (not premultiplied) alpha, the image's pixel size.
std::optional<std::vector<uint8_t>> encodePNG(const Image&);

}

}
