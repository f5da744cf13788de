// PNG decoding of any bytes: an image that keeps the bitmap's promises, or
// none; never a crash, a leak, a read outside the data or undefined
// behaviour.
#include "DecodedImageCheck.h"
#include "FuzzTarget.h"

#include "platform/graphics/ImageCodec.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs without the signature only reach the JPEG target's code.
    static constexpr uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (size < sizeof signature || std::memcmp(data, signature, sizeof signature) != 0)
        return -1;
    if (auto image = platform::ImageCodec::decode(data, size).valueOr(nullptr))
        fuzz::checkDecodedImage(*image);
    return 0;
}
