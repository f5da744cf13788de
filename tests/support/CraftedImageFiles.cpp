#include "CraftedImageFiles.h"

#include "platform/graphics/ImageCodec.h"

#include <functional>
#include <stdexcept>

namespace testing_support {

namespace {

uint32_t crc32(const uint8_t* bytes, size_t length)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void putBigEndian(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

std::shared_ptr<platform::Bitmap> opaqueBitmap(uint32_t width, uint32_t height, const std::function<uint8_t(uint32_t x, uint32_t y, size_t channel)>& level)
{
    auto bitmap = platform::Bitmap::allocate(width, height);
    if (!bitmap)
        throw std::invalid_argument("no bitmap of that size");
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* pixel = bitmap->row(y) + size_t(x) * 4;
            for (size_t c = 0; c < 3; ++c)
                pixel[c] = level(x, y, c);
            pixel[3] = 255;
        }
    }
    return bitmap;
}

}

std::vector<uint8_t> greyPNG(uint32_t width, uint32_t height, uint8_t grey)
{
    auto image = platform::Image::withBitmap(opaqueBitmap(width, height, [grey](uint32_t, uint32_t, size_t) { return grey; }), 1);
    return platform::ImageCodec::encodePNG(*image).value();
}

std::vector<uint8_t> patternedJPEG(uint32_t width, uint32_t height)
{
    auto image = platform::Image::withBitmap(opaqueBitmap(width, height, [](uint32_t x, uint32_t y, size_t c) { return uint8_t(c == 0 ? x * 7 : c == 1 ? y * 5 : (x ^ y)); }), 1);
    return platform::ImageCodec::encodeJPEG(*image, 0.9).value();
}

std::vector<uint8_t> claimingPNGSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
    // The IHDR chunk comes first: length, type, then width and height; its
    // checksum covers the type and the data.
    if (png.size() < 33)
        throw std::invalid_argument("not a PNG");
    putBigEndian(&png[16], width);
    putBigEndian(&png[20], height);
    putBigEndian(&png[29], crc32(&png[12], 17));
    return png;
}

std::vector<uint8_t> claimingJPEGSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
    // The baseline frame header: marker, length, precision, height, width.
    size_t frame = 2;
    while (frame + 9 < jpeg.size() && !(jpeg[frame] == 0xff && jpeg[frame + 1] == 0xc0))
        ++frame;
    if (frame + 9 >= jpeg.size())
        throw std::invalid_argument("no baseline frame header");
    jpeg[frame + 5] = uint8_t(height >> 8);
    jpeg[frame + 6] = uint8_t(height);
    jpeg[frame + 7] = uint8_t(width >> 8);
    jpeg[frame + 8] = uint8_t(width);
    return jpeg;
}

}
