#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// Decoding and encoding. Dimensions are read from the header first and
// anything larger than Bitmap::maximumPixels is refused before allocating;
// truncated or garbage data gives no image, never a crash.
namespace ImageCodec {

// Why bytes gave no image. The kind is for code; the reason is for people, a
// phrase that reads after "cannot be decoded: " ("truncated", "not a PNG or
// JPEG", "100000 × 100000 is above the 8192 × 8192 limit").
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
// platform's own image classes, the library) take image() and drop the reason.
class DecodeResult {
public:
    DecodeResult(Ref<Image> image)
        : m_outcome(std::move(image))
    {
    }
    DecodeResult(DecodeError error)
        : m_outcome(std::move(error))
    {
    }

    explicit operator bool() const { return std::holds_alternative<Ref<Image>>(m_outcome); }
    // Nil when decoding failed.
    Ref<Image> image() const { return *this ? std::get<Ref<Image>>(m_outcome) : nullptr; }
    // Only for a failed result.
    const DecodeError& error() const { return std::get<DecodeError>(m_outcome); }

private:
    std::variant<Ref<Image>, DecodeError> m_outcome;
};

// PNG or JPEG by content. Decoded images get `scale` (pixels per point).
DecodeResult decode(const uint8_t* bytes, size_t length, double scale = 1);
// From a device path; a file named "name@2x.png" decodes at scale 2. A file
// larger than `maximumFileBytes`, or one that is not a regular file, gives no
// image (Unreadable).
constexpr size_t maximumFileBytes = 64 << 20;
DecodeResult decodeFile(std::string_view devicePath);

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
