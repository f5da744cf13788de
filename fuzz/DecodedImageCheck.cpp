/*
 * Aborts at the first broken promise, testing the bitmap's existence and dimensions before its
 * pixels.
 */
#include "DecodedImageCheck.h"

#include "FuzzCheck.h"

namespace fuzz {

void checkDecodedImage(const platform::Image& image)
{
    const auto& bitmap = image.bitmap();
    FUZZ_CHECK(bitmap);
    FUZZ_CHECK(bitmap->width() > 0 && bitmap->height() > 0);
    // Widened before multiplying, so huge sides cannot wrap under the limit.
    FUZZ_CHECK(uint64_t(bitmap->width()) * bitmap->height() <= platform::Bitmap::maximumPixels);
    FUZZ_CHECK(bitmap->byteCount() == size_t(bitmap->width()) * bitmap->height() * 4);
    FUZZ_CHECK(image.size().width == bitmap->width() / image.scale());
    const uint8_t* pixel = bitmap->data();
    // With alpha 100, a red of 101 fails.
    for (size_t i = 0; i < bitmap->byteCount(); i += 4)
        FUZZ_CHECK(pixel[i] <= pixel[i + 3] && pixel[i + 1] <= pixel[i + 3] && pixel[i + 2] <= pixel[i + 3]);
}

}
