/*
 * Builds a 4 × 4 matrix of 16-bit fixed-point colour weights from a saturation factor, mixing each
 * colour channel with the pixel's luminance.
 */
#include "library/imaging/SaturationMatrix.h"

#include <cmath>

namespace tessaline::imaging {

ColourMatrix saturationMatrix(double saturationDeltaFactor)
{
    float s = static_cast<float>(saturationDeltaFactor);
    // With s = 1 the rows come to the identity (0.9999 × 256 rounds to 256); with s = 0 each row
    // is 54, 183, 18, which gives grey.
    const float weights[3][3] = {
        { 0.2126f + 0.7873f * s, 0.7152f - 0.7152f * s, 0.0722f - 0.0722f * s },
        { 0.2126f - 0.2126f * s, 0.7152f + 0.2848f * s, 0.0722f - 0.0722f * s },
        { 0.2126f - 0.2126f * s, 0.7152f - 0.7152f * s, 0.0722f + 0.9278f * s },
    };
    // roundf rounds half away from zero; clamped so that an absurd factor
    // cannot overflow the 16-bit weight.
    auto fixed = [](float weight) {
        float scaled = std::round(weight * float(saturationMatrixDivisor));
        return static_cast<int16_t>(std::fmax(-32768.0f, std::fmin(32767.0f, scaled)));
    };
    ColourMatrix matrix {};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            matrix[row][column] = fixed(weights[row][column]);
    }
    // Alpha keeps the weight 256 / 256 = 1, and the zeros around it keep it apart from the
    // colours.
    matrix[3][3] = static_cast<int16_t>(saturationMatrixDivisor);
    return matrix;
}

}
