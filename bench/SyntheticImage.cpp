/*
 * Fills a bitmap from one random sequence, so the order of the loops decides which noise each
 * channel gets.
 */
#include "SyntheticImage.h"

#include <algorithm>
#include <random>

std::shared_ptr<platform::Bitmap> syntheticImage(uint32_t width, uint32_t height)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> noise(-16, 16);
    auto bitmap = platform::Bitmap::allocate(width, height);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = bitmap->row(y);
        for (uint32_t x = 0; x < width; ++x) {
            int base[3] = { int(x * 255 / width), int(y * 255 / height), int((x + y) * 255 / (width + height)) };
            // Noise can leave the byte range: a base of 250 plus 16 is 266, clamped to 255.
            for (int c = 0; c < 3; ++c)
                row[x * 4 + c] = uint8_t(std::clamp(base[c] + noise(random), 0, 255));
            row[x * 4 + 3] = 255;
        }
    }
    return bitmap;
}
