// JPEG decoding of any bytes: an image that keeps the bitmap's promises, or
// none; never a crash, a leak, a read outside the data or undefined
// behaviour.
#include "DecodedImageCheck.h"
#include "FuzzTarget.h"

#include "platform/graphics/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs without a start of image only reach the PNG target's code.
    if (size < 3 || data[0] != 0xff || data[1] != 0xd8 || data[2] != 0xff)
        return -1;
    if (auto image = platform::ImageCodec::decode(data, size).valueOr(nullptr))
        fuzz::checkDecodedImage(*image);
    return 0;
}
