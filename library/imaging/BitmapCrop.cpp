/*
 * Copies a rectangle of a bitmap into a newly allocated one, row by row.
 */
#include "library/imaging/BitmapCrop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaline::imaging {

std::shared_ptr<platform::Bitmap> cropBitmap(const platform::Bitmap& bitmap, platform::Rect pixelRect)
{
    // NaN has to stop here: clamp would let it through, and converting it to an integer is
    // undefined.
    if (!std::isfinite(pixelRect.x()) || !std::isfinite(pixelRect.y()) || !std::isfinite(pixelRect.width()) || !std::isfinite(pixelRect.height())
        || pixelRect.isEmpty())
        return nullptr;
    // Clamped in doubles first: a huge rectangle must not overflow the
    // conversion to integers.
    auto clampX = [&](double value) { return static_cast<uint32_t>(std::clamp(value, 0.0, double(bitmap.width()))); };
    auto clampY = [&](double value) { return static_cast<uint32_t>(std::clamp(value, 0.0, double(bitmap.height()))); };
    // With x 10.4 and width 5.2 in a bitmap 12 wide, left is 10 and right is 16 clipped to 12: two
    // columns.
    uint32_t left = clampX(std::floor(pixelRect.minX()));
    uint32_t right = clampX(std::ceil(pixelRect.maxX()));
    uint32_t top = clampY(std::floor(pixelRect.minY()));
    uint32_t bottom = clampY(std::ceil(pixelRect.maxY()));
    // A rectangle wholly outside has both edges clamped to the same value; stopping here also
    // keeps the unsigned subtractions below from wrapping.
    if (left >= right || top >= bottom)
        return nullptr;
    auto cropped = platform::Bitmap::allocate(right - left, bottom - top);
    if (!cropped)
        return nullptr;
    size_t rowBytes = size_t(right - left) * 4;
    for (uint32_t y = top; y < bottom; ++y)
        std::memcpy(cropped->row(y - top), bitmap.row(y) + size_t(left) * 4, rowBytes);
    return cropped;
}

}
