#pragma once

#include "platform/foundation/Outcome.h"
#include "platform/graphics/Bitmap.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::PixelKernels {

// Box mean of an odd size d × d over all four channels of an RGBA8 bitmap;
// where the window leaves the bitmap the nearest edge pixel is repeated. The
// cost does not depend on d (sizes up to 201 and most up to 255 take the
// 16-bit SIMD path, the rest a slower 64-bit one). Single-threaded.
// Rounding: a vertical and a horizontal mean, each rounded to nearest, so a
// result is within ±1 of the exact d × d mean rounded to nearest (exact when
// the bitmap is one pixel high or wide).
// An even size means the odd size above it; 0 and 1 copy. Source and
// destination must have the same size (otherwise nothing happens and the
// outcome says so); passing the same bitmap for both works but costs a copy.
// Out of memory for the working rows, the destination is left as it was and
// the outcome is a failure.
Outcome<void> boxConvolve(const Bitmap& source, Bitmap& destination, uint32_t boxSize);

// A 4 × 4 signed fixed-point colour matrix over RGBA8 pixels:
//   out[row] = clamp((Σ_c matrix[row][c] × in[c]) / divisor, 0, 255)
// with channels in the order red, green, blue, alpha. The division rounds
// down (floor; after the clamp at 0 that is the same as truncation toward
// zero). Source and destination have the same size (otherwise, or with a
// divisor of 0, nothing happens and the outcome says why) and may be the
// same bitmap.
Outcome<void> matrixMultiply(const Bitmap& source, Bitmap& destination, const std::array<std::array<int16_t, 4>, 4>& matrix, int32_t divisor);

// The source stretched over the whole destination (any two sizes), as
// drawing an image that fills a bitmap does, each axis on its own: where the
// axis shrinks, every destination pixel is the area average of the source
// pixels it covers (a box as wide as the scale, partly covered pixels
// weighed by their share); where it grows or keeps its length, a linear
// interpolation between the two nearest source pixel centres, the edge
// pixels repeated beyond the outer centres. All four premultiplied channels
// alike, so colours never exceed their alpha. Weights are 14-bit fixed
// point and the horizontal pass keeps 8 fractional bits: a result is within
// ±1 of the exact value rounded to nearest. Single-threaded. An empty
// destination has nothing to do; an empty source, or too little memory for
// the tables, leaves the destination alone and fails.
Outcome<void> resample(const Bitmap& source, Bitmap& destination);

// Colour counting over a buffer of 4 bytes per pixel (red, green, blue, a
// fourth byte that is not read), rows `stride` bytes apart: every pixel adds 1
// to the bucket (r >> 4) × 256 + (g >> 4) × 16 + (b >> 4) of `image`, and the
// pixels of column 0 also to that bucket of `edge`. Both tables are zeroed
// first; null pixels or an empty size leave them zero. The buffer must hold
// stride × (height − 1) + width × 4 bytes.
struct ColourCounts {
    std::array<uint64_t, 4096> image;
    std::array<uint64_t, 4096> edge;
};
void countColours(const uint8_t* pixels, uint32_t width, uint32_t height, size_t stride, ColourCounts& counts);

}
