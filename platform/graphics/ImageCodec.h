#pragma once

#include "platform/foundation/Outcome.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Decoding and encoding. Dimensions are read from the header first and an
// image larger than the limit of its use is refused before allocating, as is
// one whose compressed data is too short to hold the size it declares;
// truncated or garbage data gives no image, never a crash.
namespace ImageCodec {

// The most pixels an image may have for what it is used for, whatever its
// shape.
struct PixelLimit {
    uint64_t pixels;
    // How a refusal names the limit: "… pixels, above the 9437184
    // (3072 × 3072) allowed for artwork".
    const char* area;
    const char* use;
};
// A track's artwork: larger than the largest screen (a pad's 1536 × 2048 at
// scale 2) and than store artwork (3000 × 3000). One decode at this limit
// holds the artwork (36 MiB) and what a progressive JPEG needs beside it (up
// to 54 MiB more), and takes about 0.6 s for the costliest file, a noisy
// progressive 4:4:4 JPEG (bench/ImageLimits.cpp).
inline constexpr PixelLimit artworkLimit { 3072 * 3072, "3072 × 3072", "artwork" };
// A theme's pictures are drawn into frames of at most a screen: as many
// pixels as the largest screen (a pad's, at scale 2), or four phone screens.
// Four of them take 48 MiB.
inline constexpr PixelLimit themeImageLimit { 2048 * 1536, "2048 × 1536", "theme images" };

// Why bytes gave no image. The kind is for code; the reason is for people, a
// phrase that reads after "cannot be decoded: " ("truncated", "not a PNG or
// JPEG", "100000 × 100000 is 10000000000 pixels, above the 9437184
// (3072 × 3072) allowed for artwork").
struct DecodeError {
    enum class Kind {
        Empty,
        Unreadable, // decodeFile: no regular file to read at the path
        NotAnImage,
        TooLarge,
        Truncated,
        Corrupt,
        OutOfMemory,
    };
    Kind kind;
    std::string reason;
};

// An image, or why there is none. Callers that answer a quiet nil (the
// platform's own image classes, the library) take valueOr(nullptr).
using DecodeResult = Outcome<Ref<Image>, DecodeError>;

// PNG or JPEG by content. Decoded images get `scale` (pixels per point).
DecodeResult decode(const uint8_t* bytes, size_t length, double scale = 1, const PixelLimit& = artworkLimit);
// From a device path; a file named "name@2x.png" decodes at scale 2. A file
// larger than `maximumFileBytes`, or one that is not a regular file, gives no
// image (Unreadable).
constexpr size_t maximumFileBytes = 64 << 20;
DecodeResult decodeFile(std::string_view devicePath, const PixelLimit& = artworkLimit);

// JPEG at a quality in 0..1 (the platform maps it to libjpeg's 1..100, see
// jpegQuality). None for an image without a bitmap. Alpha is dropped, so
// translucent pixels come out as if drawn over black. The same pixels and
// quality always give the same bytes (change detection compares them).
std::optional<std::vector<uint8_t>> encodeJPEG(const Image&, double quality);
// libjpeg's quality for a quality in 0..1: round(quality × 100), at least 1
// (so 0.01 and anything below it, NaN included, give 1), at most 100.
int jpegQuality(double quality);
// How hard a PNG is compressed: a preview is written fast (the pictures the
// simulator writes on every run), a small file for what is kept (goldens).
// Both hold the same pixels.
enum class PngForm { Preview, Small };
// PNG, straight (not premultiplied) alpha, the image's pixel size.
std::optional<std::vector<uint8_t>> encodePNG(const Image&, PngForm = PngForm::Preview);

}

}
