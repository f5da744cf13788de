#pragma once

#include "platform/graphics/Bitmap.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::PixelKernels {

// Box mean of an odd size d × d over all four channels of an RGBA8 bitmap;
// where the window leaves the bitmap the nearest edge pixel is repeated. The
// cost does not depend on d. Source and destination have the same size and
// must be different bitmaps. Single-threaded.
void boxConvolve(const Bitmap& source, Bitmap& destination, uint32_t boxSize);

// A 4 × 4 signed fixed-point colour matrix over RGBA8 pixels:
//   out[row] = clamp((Σ_c matrix[row][c] × in[c]) / divisor, 0, 255)
// with channels in the order red, green, blue, alpha. Source and destination
// have the same size and may be the same bitmap.
void matrixMultiply(const Bitmap& source, Bitmap& destination, const std::array<std::array<int16_t, 4>, 4>& matrix, int32_t divisor);

// Colour counting over a buffer of 4 bytes per pixel (red, green, blue, a
// fourth byte that is not read), rows `stride` bytes apart: every pixel adds 1
// to the bucket (r >> 4) × 256 + (g >> 4) × 16 + (b >> 4) of `image`, and the
// pixels of column 0 also to that bucket of `edge`. Both tables are zeroed
// first.
struct ColourCounts {
    std::array<uint64_t, 4096> image;
    std::array<uint64_t, 4096> edge;
};
void countColours(const uint8_t* pixels, uint32_t width, uint32_t height, size_t stride, ColourCounts& counts);

}
