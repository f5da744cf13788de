#pragma once

#include <array>
#include <cstdint>

namespace tessaline::imaging {

using ColourMatrix = std::array<std::array<int16_t, 4>, 4>;
inline constexpr int32_t saturationMatrixDivisor = 256;

// The fixed-point matrix that changes saturation by factor s around the
// luminance, rows (red, green, blue, alpha) of weights on (R, G, B, A), each
// weight round(c × 256) computed in single precision and rounded half away
// from zero. The red self-weight is 0.7873, as the effect has always used.
ColourMatrix saturationMatrix(double saturationDeltaFactor);

}
