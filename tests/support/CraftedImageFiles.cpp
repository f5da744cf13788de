/*
 * Makes a valid picture and then spoils chosen bytes of it, for tests of how decoding fails. The
 * altering functions take the file by value and return the changed copy, so one source picture can
 * serve several cases.
 */
#include "CraftedImageFiles.h"

#include "Pixels.h"
#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <stdexcept>

namespace testing_support {

namespace {

// Works bit by bit without a table: 0u - (crc & 1) is all ones or zero, which applies the
// polynomial only when the low bit is set.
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

}

std::vector<uint8_t> greyPNG(uint32_t width, uint32_t height, uint8_t grey)
{
    return platform::ImageCodec::encodePNG(*solidImage(width, height, opaqueGrey(grey))).value();
}

std::vector<uint8_t> claimingPNGSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
    // The IHDR chunk comes first: length, type, then width and height; its
    // checksum covers the type and the data.
    if (png.size() < 33)
        throw std::invalid_argument("not a PNG");
    putBigEndian(&png[16], width);
    putBigEndian(&png[20], height);
    // Comes after both sizes are written. The 17 bytes are 4 of type and 13 of data, from 12 to
    // 28; the checksum fills 29 to 32, hence the minimum of 33.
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

std::vector<uint8_t> cut(std::vector<uint8_t> file, size_t length)
{
    // Without the minimum, resize would pad a shorter file with zeros.
    file.resize(std::min(length, file.size()));
    return file;
}

}
