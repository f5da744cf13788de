#include "platform/graphics/ImageCodec.h"

#include "platform/foundation/FileManager.h"
#include "platform/graphics/JpegStructure.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::ImageCodec {

namespace {

// Exact round(value × alpha / 255) for bytes, without a division.
inline uint8_t premultiply(uint32_t value, uint32_t alpha)
{
    uint32_t product = value * alpha + 128;
    return uint8_t((product + (product >> 8)) >> 8);
}

void premultiplyInPlace(Bitmap& bitmap)
{
    uint8_t* p = bitmap.data();
    uint8_t* end = p + bitmap.byteCount();
    for (; p != end; p += 4) {
        uint32_t alpha = p[3];
        if (alpha == 255)
            continue;
        p[0] = premultiply(p[0], alpha);
        p[1] = premultiply(p[1], alpha);
        p[2] = premultiply(p[2], alpha);
    }
}

struct SpngDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using SpngContext = std::unique_ptr<spng_ctx, SpngDeleter>;

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegDeleter>;

// libspng checks each side against its own limit; the area is checked
// against Bitmap::maximumPixels once the header is read.
constexpr uint32_t pngSideLimit = 1u << 24;
// No chunk of artwork comes near this; a header claiming more is garbage.
constexpr size_t pngChunkLimit = 16u << 20;
constexpr size_t pngChunkCacheLimit = 64u << 20;

bool isPNG(const uint8_t* bytes, size_t length)
{
    static constexpr uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    return length >= 8 && std::memcmp(bytes, signature, 8) == 0;
}

bool isJPEG(const uint8_t* bytes, size_t length)
{
    return length >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

std::shared_ptr<Bitmap> decodePNG(const uint8_t* bytes, size_t length)
{
    SpngContext context(spng_ctx_new(0));
    if (!context)
        return nullptr;
    spng_ctx* ctx = context.get();
    if (spng_set_image_limits(ctx, pngSideLimit, pngSideLimit) || spng_set_chunk_limits(ctx, pngChunkLimit, pngChunkCacheLimit))
        return nullptr;
    if (spng_set_png_buffer(ctx, bytes, length))
        return nullptr;
    spng_ihdr header {};
    if (spng_get_ihdr(ctx, &header) || header.width == 0 || header.height == 0)
        return nullptr;
    if (uint64_t(header.width) * header.height > Bitmap::maximumPixels)
        return nullptr;
    size_t decodedSize = 0;
    if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &decodedSize))
        return nullptr;
    if (decodedSize != size_t(header.width) * header.height * 4)
        return nullptr;
    auto bitmap = Bitmap::allocate(header.width, header.height);
    if (!bitmap)
        return nullptr;
    if (spng_decode_image(ctx, bitmap->data(), bitmap->byteCount(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return nullptr;
    premultiplyInPlace(*bitmap);
    return bitmap;
}

// A stream the library can only finish with a warning (one cut short, whose
// missing part it would paint grey, or one with corrupt entropy data) gives
// no image: an artwork that is half grey would be taken for the real one and
// cached, and the change detection would compare against it. A stream whose
// last scan is whole but whose end marker is missing is whole (some writers
// leave it off), so it is decoded with the marker put back; whether that scan
// is whole only the decoder can tell, by running out of data in it.
std::shared_ptr<Bitmap> decodeJPEG(const uint8_t* bytes, size_t length)
{
    if (length > ULONG_MAX - 2)
        return nullptr;
    // Refused before anything is allocated: damaged markers, a stream cut
    // before or between its scans, and scan data too short for the frame it
    // declares (a few hundred bytes cannot hold 8192 × 8192 pixels).
    auto structure = readJpegStructure(bytes, length);
    if (!structure || structure->width == 0 || structure->scanDataTooShort)
        return nullptr;
    if (!structure->hasEnd && !(structure->endsInScan && structure->carriesWholePicture))
        return nullptr;
    if (uint64_t(structure->width) * structure->height > Bitmap::maximumPixels)
        return nullptr;
    std::vector<uint8_t> closed;
    if (!structure->hasEnd) {
        // A stream cut between the 0xff and the code of its end marker needs
        // only the code.
        closed.reserve(length + 2);
        closed.assign(bytes, bytes + length);
        if (closed.back() != 0xff)
            closed.push_back(0xff);
        closed.push_back(0xd9);
        bytes = closed.data();
        length = closed.size();
    }
    // A fresh handle each time: after a failure a handle can report success
    // with a width of 0 on the next, valid stream.
    TurboJpegHandle handle(tjInitDecompress());
    if (!handle)
        return nullptr;
    // The header call can succeed on a stream cut before the frame header
    // without writing the size.
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes, static_cast<unsigned long>(length), &width, &height, &subsampling, &colourspace) != 0)
        return nullptr;
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > Bitmap::maximumPixels)
        return nullptr;
    auto bitmap = Bitmap::allocate(uint32_t(width), uint32_t(height));
    if (!bitmap)
        return nullptr;
    int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(handle.get(), bytes, static_cast<unsigned long>(length), bitmap->data(), width, int(bitmap->stride()), height, TJPF_RGBA, flags) != 0)
        return nullptr;
    // TJPF_RGBA writes alpha 255, so the pixels are premultiplied as they are.
    return bitmap;
}

double scaleOfFileName(std::string_view devicePath)
{
    auto slash = devicePath.rfind('/');
    std::string_view name = slash == std::string_view::npos ? devicePath : devicePath.substr(slash + 1);
    auto dot = name.rfind('.');
    std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    if (stem.ends_with("@2x"))
        return 2;
    if (stem.ends_with("@3x"))
        return 3;
    return 1;
}

}

Ref<Image> decode(const uint8_t* bytes, size_t length, double scale)
{
    if (!bytes || length == 0)
        return nullptr;
    std::shared_ptr<Bitmap> bitmap;
    if (isPNG(bytes, length))
        bitmap = decodePNG(bytes, length);
    else if (isJPEG(bytes, length))
        bitmap = decodeJPEG(bytes, length);
    if (!bitmap)
        return nullptr;
    return Image::withBitmap(std::move(bitmap), scale);
}

Ref<Image> decodeFile(std::string_view devicePath)
{
    auto contents = FileManager::contentsAtPath(devicePath);
    if (!contents)
        return nullptr;
    return decode(contents->data(), contents->size(), scaleOfFileName(devicePath));
}

int jpegQuality(double quality)
{
    // 0.01 must reach libjpeg's 1 and not 0 (which it refuses); anything
    // below rounds up to 1, NaN included.
    if (!(quality > 0))
        return 1;
    return std::clamp(int(std::lround(std::min(quality, 1.0) * 100)), 1, 100);
}

std::optional<std::vector<uint8_t>> encodeJPEG(const Image& image, double quality)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap || bitmap->width() > INT32_MAX || bitmap->height() > INT32_MAX)
        return std::nullopt;
    TurboJpegHandle handle(tjInitCompress());
    if (!handle)
        return std::nullopt;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    // The alpha byte is skipped, so translucent pixels come out as their
    // premultiplied colour: composited over black, as the device does.
    int status = tjCompress2(handle.get(), bitmap->data(), int(bitmap->width()), int(bitmap->stride()), int(bitmap->height()), TJPF_RGBA,
        &output, &outputSize, TJSAMP_420, jpegQuality(quality), 0);
    if (status != 0 || !output) {
        tjFree(output);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(output, output + outputSize);
    tjFree(output);
    return bytes;
}

std::optional<std::vector<uint8_t>> encodePNG(const Image& image)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap)
        return std::nullopt;
    // PNG stores straight alpha.
    std::vector<uint8_t> straight(bitmap->data(), bitmap->data() + bitmap->byteCount());
    for (size_t i = 0; i < straight.size(); i += 4) {
        uint32_t alpha = straight[i + 3];
        if (alpha == 255)
            continue;
        for (size_t c = 0; c < 3; ++c)
            straight[i + c] = alpha ? uint8_t(std::min<uint32_t>(255, (straight[i + c] * 255u + alpha / 2) / alpha)) : 0;
    }
    SpngContext context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        return std::nullopt;
    spng_ctx* ctx = context.get();
    if (spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1))
        return std::nullopt;
    spng_ihdr header {};
    header.width = bitmap->width();
    header.height = bitmap->height();
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx, &header))
        return std::nullopt;
    if (spng_encode_image(ctx, straight.data(), straight.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
        return std::nullopt;
    size_t length = 0;
    int error = 0;
    void* png = spng_get_png_buffer(ctx, &length, &error);
    if (!png || error) {
        std::free(png);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + length);
    std::free(png);
    return bytes;
}

}
