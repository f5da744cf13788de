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

constexpr uint8_t pngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
constexpr uint8_t jpegStart[3] = { 0xff, 0xd8, 0xff };

// Whether the data starts with the signature or, shorter than it, with a
// piece of it (a file cut that early is still recognisably one).
template<size_t N>
bool startsWith(const uint8_t* bytes, size_t length, const uint8_t (&signature)[N])
{
    return std::memcmp(bytes, signature, std::min(length, N)) == 0;
}

using BitmapOutcome = Outcome<std::shared_ptr<Bitmap>, DecodeError>;

DecodeError failure(DecodeError::Kind kind, std::string reason)
{
    return { kind, std::move(reason) };
}

DecodeError truncated()
{
    return failure(DecodeError::Kind::Truncated, "truncated");
}

// `limit` names it: "the 1000000-pixel side limit".
DecodeError tooLarge(uint64_t width, uint64_t height, const std::string& limit)
{
    return failure(DecodeError::Kind::TooLarge, std::to_string(width) + " × " + std::to_string(height) + " is above " + limit);
}

// No use may pass the most a bitmap can hold.
uint64_t pixelsAllowed(const PixelLimit& limit)
{
    return std::min(limit.pixels, Bitmap::maximumPixels);
}

std::optional<DecodeError> areaRefusal(uint64_t width, uint64_t height, const PixelLimit& limit)
{
    if (width * height <= pixelsAllowed(limit))
        return std::nullopt;
    // The limit is on the pixel count, whatever the shape: 1536 × 2049 is
    // refused by 2048 × 1536 for its count, not its sides.
    return failure(DecodeError::Kind::TooLarge, std::to_string(width) + " × " + std::to_string(height) + " is " + std::to_string(width * height) + " pixels, above the "
            + std::to_string(limit.pixels) + " (" + limit.area + ") allowed for " + limit.use);
}

// The area limit, checked before allocating; the allocation can then fail
// only for want of memory. A decoder writes every pixel or fails, and the
// bitmap is then dropped, so it starts unset.
BitmapOutcome allocateFor(uint64_t width, uint64_t height, const PixelLimit& limit)
{
    if (auto refused = areaRefusal(width, height, limit))
        return *refused;
    auto bitmap = Bitmap::allocateForOverwrite(uint32_t(width), uint32_t(height));
    if (!bitmap)
        return failure(DecodeError::Kind::OutOfMemory, "no memory for " + std::to_string(width) + " × " + std::to_string(height) + " pixels");
    return bitmap;
}

// The size an IHDR chunk claims, read without libspng (which does not say it
// when a side is above its limit).
std::pair<uint32_t, uint32_t> pngClaimedSize(const uint8_t* bytes, size_t length)
{
    auto bigEndian = [bytes](size_t at) { return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3]; };
    if (length < 24)
        return { 0, 0 };
    return { bigEndian(16), bigEndian(20) };
}

DecodeError pngFailure(int error)
{
    if (error == SPNG_IO_EOF || error == SPNG_EOF || error == SPNG_EIDAT_TOO_SHORT)
        return truncated();
    if (error == SPNG_EMEM)
        return failure(DecodeError::Kind::OutOfMemory, "no memory to decode it");
    return failure(DecodeError::Kind::Corrupt, std::string("corrupt PNG data (") + spng_strerror(error) + ")");
}

// What the chunks after the signature hold: the compressed pixels' length
// (of the IDAT chunks, as far as the data goes) and whether IEND ends them.
struct PngChunks {
    uint64_t compressedBytes = 0;
    bool hasEnd = false;
};

PngChunks readPngChunks(const uint8_t* bytes, size_t length)
{
    auto bigEndian = [bytes](size_t at) { return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3]; };
    PngChunks chunks;
    size_t at = sizeof pngSignature;
    while (length - at >= 8) {
        uint64_t dataLength = bigEndian(at);
        const uint8_t* type = bytes + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) {
            chunks.hasEnd = true;
            break;
        }
        size_t present = size_t(std::min<uint64_t>(dataLength, length - at - 8));
        if (std::memcmp(type, "IDAT", 4) == 0)
            chunks.compressedBytes += present;
        if (present < dataLength || length - at - 8 - present < 4)
            break;
        at += 8 + present + 4;
    }
    return chunks;
}

// Deflate writes at most 258 bytes for two bits (a match of the longest
// length, each code one bit long): no stream inflates beyond 1032 times its
// length. A header claiming more pixels than its compressed data can hold
// is a cut or a forgery, found before the pixels are allocated.
constexpr uint64_t deflateExpansionLimit = 1032;

uint64_t leastPixelBytes(const spng_ihdr& header)
{
    uint64_t channels = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR ? 3
        : header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA          ? 2
        : header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA          ? 4
                                                                        : 1;
    return uint64_t(header.width) * header.height * channels * header.bit_depth / 8;
}

BitmapOutcome decodePNG(const uint8_t* bytes, size_t length, const PixelLimit& limit)
{
    SpngContext context(spng_ctx_new(0));
    if (!context)
        return pngFailure(SPNG_EMEM);
    spng_ctx* ctx = context.get();
    if (int error = spng_set_image_limits(ctx, pngSideLimit, pngSideLimit))
        return pngFailure(error);
    if (int error = spng_set_chunk_limits(ctx, pngChunkLimit, pngChunkCacheLimit))
        return pngFailure(error);
    if (int error = spng_set_png_buffer(ctx, bytes, length))
        return pngFailure(error);
    spng_ihdr header {};
    if (int error = spng_get_ihdr(ctx, &header)) {
        if (error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT) {
            auto [width, height] = pngClaimedSize(bytes, length);
            return tooLarge(width, height, "the " + std::to_string(pngSideLimit) + "-pixel side limit");
        }
        return pngFailure(error);
    }
    if (auto refused = areaRefusal(header.width, header.height, limit))
        return *refused;
    PngChunks chunks = readPngChunks(bytes, length);
    if (chunks.compressedBytes * deflateExpansionLimit + deflateExpansionLimit < leastPixelBytes(header))
        return chunks.hasEnd ? failure(DecodeError::Kind::Corrupt, "corrupt PNG data (too little image data for its size)") : truncated();
    size_t decodedSize = 0;
    if (int error = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &decodedSize))
        return pngFailure(error);
    auto allocated = allocateFor(header.width, header.height, limit);
    if (!allocated)
        return allocated.failure();
    auto& bitmap = *allocated;
    if (decodedSize != bitmap->byteCount())
        return pngFailure(SPNG_EINTERNAL);
    if (int error = spng_decode_image(ctx, bitmap->data(), bitmap->byteCount(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return pngFailure(error);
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
BitmapOutcome decodeJPEG(const uint8_t* bytes, size_t length, const PixelLimit& limit)
{
    if (length > ULONG_MAX - 2)
        return failure(DecodeError::Kind::TooLarge, "the data is longer than the JPEG decoder can take");
    // Refused before anything is allocated: damaged markers, a stream cut
    // before or between its scans, and scan data too short for the frame it
    // declares (a few hundred bytes cannot hold 8192 × 8192 pixels).
    auto structure = readJpegStructure(bytes, length);
    if (!structure)
        return failure(DecodeError::Kind::Corrupt, "corrupt JPEG data (damaged markers)");
    bool whole = structure->hasEnd || (structure->endsInScan && structure->carriesWholePicture);
    if (!whole)
        return truncated();
    if (structure->width == 0)
        return failure(DecodeError::Kind::Corrupt, "corrupt JPEG data (no frame header)");
    if (auto refused = areaRefusal(structure->width, structure->height, limit))
        return *refused;
    if (structure->scanDataTooShort)
        return structure->hasEnd ? failure(DecodeError::Kind::Corrupt, "corrupt JPEG data (too little scan data for its size)") : truncated();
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
    // When the marker was put back, a failure means the last scan was cut.
    auto libraryFailure = [&](const char* message) {
        return structure->hasEnd ? failure(DecodeError::Kind::Corrupt, std::string("corrupt JPEG data (") + message + ")") : truncated();
    };
    // A fresh handle each time: after a failure a handle can report success
    // with a width of 0 on the next, valid stream.
    TurboJpegHandle handle(tjInitDecompress());
    if (!handle)
        return failure(DecodeError::Kind::OutOfMemory, "no memory to decode it");
    // The header call can succeed on a stream cut before the frame header
    // without writing the size.
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes, static_cast<unsigned long>(length), &width, &height, &subsampling, &colourspace) != 0)
        return libraryFailure(tjGetErrorStr2(handle.get()));
    if (width <= 0 || height <= 0)
        return libraryFailure("no frame size");
    auto allocated = allocateFor(uint64_t(width), uint64_t(height), limit);
    if (!allocated)
        return allocated.failure();
    auto& bitmap = *allocated;
    int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(handle.get(), bytes, static_cast<unsigned long>(length), bitmap->data(), width, int(bitmap->stride()), height, TJPF_RGBA, flags) != 0)
        return libraryFailure(tjGetErrorStr2(handle.get()));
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

DecodeResult decode(const uint8_t* bytes, size_t length, double scale, const PixelLimit& limit)
{
    if (!bytes || length == 0)
        return failure(DecodeError::Kind::Empty, "empty");
    bool png = startsWith(bytes, length, pngSignature);
    bool jpeg = startsWith(bytes, length, jpegStart);
    if ((png && length <= sizeof pngSignature) || (jpeg && length <= sizeof jpegStart))
        return truncated();
    if (!png && !jpeg)
        return failure(DecodeError::Kind::NotAnImage, "not a PNG or JPEG");
    auto decoded = png ? decodePNG(bytes, length, limit) : decodeJPEG(bytes, length, limit);
    if (!decoded)
        return decoded.failure();
    return Image::withBitmap(std::move(*decoded), scale);
}

DecodeResult decodeFile(std::string_view devicePath, const PixelLimit& limit)
{
    auto contents = FileManager::readRegularFile(devicePath, maximumFileBytes);
    if (!contents)
        return failure(DecodeError::Kind::Unreadable, "no file that can be read there");
    return decode(contents->data(), contents->size(), scaleOfFileName(devicePath), limit);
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

std::optional<std::vector<uint8_t>> encodePNG(const Image& image, PngForm form)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap)
        return std::nullopt;
    SpngContext context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        return std::nullopt;
    spng_ctx* ctx = context.get();
    // Zlib's fastest level with the one filter that suits drawn screens (their
    // rows repeat the row above) writes a screen in a fraction of the time of
    // the defaults, for files a third larger; a small file is for keeping.
    bool preview = form == PngForm::Preview;
    if (spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1)
        || spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, preview ? 1 : 6)
        || spng_set_option(ctx, SPNG_FILTER_CHOICE, preview ? SPNG_FILTER_CHOICE_UP : SPNG_FILTER_CHOICE_ALL))
        return std::nullopt;
    spng_ihdr header {};
    header.width = bitmap->width();
    header.height = bitmap->height();
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx, &header))
        return std::nullopt;
    if (spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE))
        return std::nullopt;
    // PNG stores straight alpha: each row is unpremultiplied on its way in,
    // rows without translucency go in as they are.
    std::vector<uint8_t> straight(bitmap->stride());
    for (uint32_t y = 0; y < bitmap->height(); ++y) {
        const uint8_t* row = bitmap->row(y);
        const uint8_t* end = row + bitmap->stride();
        const uint8_t* translucent = row;
        while (translucent != end && translucent[3] == 255)
            translucent += 4;
        if (translucent != end) {
            std::copy(row, end, straight.begin());
            for (size_t i = size_t(translucent - row); i < straight.size(); i += 4) {
                uint32_t alpha = straight[i + 3];
                if (alpha == 255)
                    continue;
                for (size_t c = 0; c < 3; ++c)
                    straight[i + c] = alpha ? uint8_t(std::min<uint32_t>(255, (straight[i + c] * 255u + alpha / 2) / alpha)) : 0;
            }
            row = straight.data();
        }
        int error = spng_encode_row(ctx, row, bitmap->stride());
        if (error != 0 && !(error == SPNG_EOI && y + 1 == bitmap->height()))
            return std::nullopt;
    }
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
