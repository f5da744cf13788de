#include "platform/graphics/PixelKernels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::PixelKernels {

// ---------------------------------------------------------------------------
// Box convolution
//
// Each call is a vertical and then a horizontal running sum, fused row by
// row: the vertical sums of all columns are kept in one array, updated by one
// row in and one row out, and divided into a row of 8-bit means; the
// horizontal running sum then runs over that row (edge-padded so the inner
// loop never clamps) and writes the destination row. Both means are rounded
// to nearest; d is odd, so there are no ties. The rounded intermediate keeps
// every sum in 16 bits (255 × d) and costs at most one level against the
// exact 2D mean: the result is within ±1 of round(Σ window / d²).
// ---------------------------------------------------------------------------

namespace {

// floor(y / d) as (y × multiplier) >> (16 + shift), exact for every
// y ≤ limit; found per d, since not every d has one in 16 bits.
struct Reciprocal {
    uint32_t multiplier;
    uint32_t shift;
};

std::optional<Reciprocal> reciprocalFor(uint32_t d, uint32_t limit)
{
    if (limit > 0xffff)
        return std::nullopt;
    // Writing y = q·d + ρ, y·m / 2^N = q + ρ/d + y·e/(d·2^N) with e = m·d − 2^N,
    // which stays below q + 1 for every ρ < d as long as y·e < 2^N.
    for (int shift = 16; shift >= 0; --shift) {
        uint64_t power = uint64_t(1) << (16 + shift);
        uint64_t multiplier = (power + d - 1) / d;
        if (multiplier > 0xffff)
            continue;
        uint64_t excess = multiplier * d - power;
        if (uint64_t(limit) * excess < power)
            return Reciprocal { uint32_t(multiplier), uint32_t(shift) };
    }
    return std::nullopt;
}

// Any d, 64-bit sums, indices clamped in place: the path for sizes whose sums
// leave 16 bits, and for targets without SSE2.
void boxConvolveGeneric(const Bitmap& source, Bitmap& destination, uint64_t d)
{
    const uint64_t width = source.width();
    const uint64_t height = source.height();
    const uint64_t radius = d / 2;
    const size_t rowLength = size_t(width) * 4;
    std::vector<uint64_t> column(rowLength);
    std::vector<uint8_t> vertical(rowLength);

    // Window of row 0: row 0 itself radius + 1 times (the part above the top
    // repeats it), rows 1..radius below, the bottom row standing in for any
    // that lie past the end.
    const uint8_t* first = source.row(0);
    for (size_t i = 0; i < rowLength; ++i)
        column[i] = (radius + 1) * first[i];
    uint64_t inside = std::min(radius, height - 1);
    for (uint64_t j = 1; j <= inside; ++j) {
        const uint8_t* row = source.row(uint32_t(j));
        for (size_t i = 0; i < rowLength; ++i)
            column[i] += row[i];
    }
    if (radius > inside) {
        const uint8_t* last = source.row(uint32_t(height - 1));
        for (size_t i = 0; i < rowLength; ++i)
            column[i] += (radius - inside) * last[i];
    }

    for (uint64_t y = 0; y < height; ++y) {
        if (y > 0) {
            const uint8_t* entering = source.row(uint32_t(std::min(y + radius, height - 1)));
            const uint8_t* leaving = source.row(uint32_t(y > radius + 1 ? y - radius - 1 : 0));
            for (size_t i = 0; i < rowLength; ++i)
                column[i] = column[i] + entering[i] - leaving[i];
        }
        for (size_t i = 0; i < rowLength; ++i)
            vertical[i] = uint8_t((column[i] + radius) / d);

        uint8_t* out = destination.row(uint32_t(y));
        uint64_t insideX = std::min(radius, width - 1);
        for (size_t c = 0; c < 4; ++c) {
            uint64_t sum = (radius + 1) * vertical[c];
            for (uint64_t i = 1; i <= insideX; ++i)
                sum += vertical[i * 4 + c];
            sum += (radius - insideX) * vertical[(width - 1) * 4 + c];
            out[c] = uint8_t((sum + radius) / d);
            for (uint64_t x = 1; x < width; ++x) {
                uint64_t entering = std::min(x + radius, width - 1);
                uint64_t leaving = x > radius + 1 ? x - radius - 1 : 0;
                sum = sum + vertical[entering * 4 + c] - vertical[leaving * 4 + c];
                out[x * 4 + c] = uint8_t((sum + radius) / d);
            }
        }
    }
}

#if defined(__SSE2__)

// The 16 bytes of four pixels as two vectors of eight 16-bit lanes without a
// shuffle: the even bytes (red, blue of each pixel) and the odd bytes (green,
// alpha). Sums are kept in this split form, and the two halves of a result go
// back together with a shift and an or.
struct SplitBytes {
    __m128i even;
    __m128i odd;
};

inline SplitBytes split(__m128i bytes)
{
    const __m128i low = _mm_set1_epi16(0xff);
    return { _mm_and_si128(bytes, low), _mm_srli_epi16(bytes, 8) };
}

inline __m128i join(__m128i even, __m128i odd)
{
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

struct BoxDivider {
    __m128i multiplier;
    __m128i shift;

    explicit BoxDivider(Reciprocal reciprocal)
        : multiplier(_mm_set1_epi16(short(reciprocal.multiplier)))
        , shift(_mm_cvtsi32_si128(int(reciprocal.shift)))
    {
    }

    // floor(sum / d) of eight 16-bit sums; the sums carry d / 2 already, so
    // this is the rounded mean.
    __m128i operator()(__m128i sums) const { return _mm_srl_epi16(_mm_mulhi_epu16(sums, multiplier), shift); }
};

// d ≤ 255 with a verified reciprocal: every sum fits 16 bits.
void boxConvolveFast(const Bitmap& source, Bitmap& destination, uint32_t d, Reciprocal reciprocal)
{
    const uint32_t width = source.width();
    const uint32_t height = source.height();
    const uint32_t radius = d / 2;
    // The rounding term, added once to each running sum instead of to every
    // quotient.
    const uint16_t half = uint16_t(radius);
    const size_t rowLength = size_t(width) * 4;
    const size_t vectorLength = rowLength & ~size_t(15);
    const BoxDivider divide(reciprocal);
    auto divideOne = [&](uint32_t sum) { return uint8_t((sum * reciprocal.multiplier) >> (16 + reciprocal.shift)); };

    // Column sums; where whole vectors reach, each 16 bytes of a row have
    // their even-byte sums followed by their odd-byte sums, the tail is kept
    // byte by byte.
    std::vector<uint16_t> column(rowLength);
    // One vertically averaged row with radius + 1 copies of its first pixel
    // before it, radius copies of its last after it, and a spare vector of
    // slack so the last group of four may read past the end.
    const size_t padLeft = size_t(radius) + 1;
    std::vector<uint8_t> padded((padLeft + width + radius + 4) * 4);
    uint8_t* averaged = padded.data() + padLeft * 4;

    {
        // Window of row 0: row 0 itself radius + 1 times (the part above the
        // top repeats it), rows 1..radius below, the bottom row standing in
        // for any past the end.
        uint32_t inside = std::min(radius, height - 1);
        std::vector<uint16_t> sums(rowLength);
        for (size_t i = 0; i < rowLength; ++i)
            sums[i] = uint16_t(half + (radius + 1) * source.row(0)[i] + (radius - inside) * source.row(height - 1)[i]);
        for (uint32_t j = 1; j <= inside; ++j) {
            const uint8_t* row = source.row(j);
            for (size_t i = 0; i < rowLength; ++i)
                sums[i] = uint16_t(sums[i] + row[i]);
        }
        for (size_t i = 0; i < vectorLength; i += 16) {
            for (size_t k = 0; k < 8; ++k) {
                column[i + k] = sums[i + 2 * k];
                column[i + 8 + k] = sums[i + 2 * k + 1];
            }
        }
        std::copy(sums.begin() + vectorLength, sums.end(), column.begin() + vectorLength);
    }

    for (uint32_t y = 0; y < height; ++y) {
        // Row 0's window is already summed; entering and leaving the same
        // row changes nothing.
        const uint8_t* entering = source.row(y > 0 ? std::min(y + radius, height - 1) : 0);
        const uint8_t* leaving = source.row(y > radius ? y - radius - 1 : 0);
        uint16_t* sums = column.data();
        size_t i = 0;
        for (; i < vectorLength; i += 16) {
            SplitBytes in = split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entering + i)));
            SplitBytes out = split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(leaving + i)));
            __m128i even = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
            __m128i odd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i + 8));
            even = _mm_sub_epi16(_mm_add_epi16(even, in.even), out.even);
            odd = _mm_sub_epi16(_mm_add_epi16(odd, in.odd), out.odd);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i), even);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i + 8), odd);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(averaged + i), join(divide(even), divide(odd)));
        }
        for (; i < rowLength; ++i) {
            sums[i] = uint16_t(sums[i] + entering[i] - leaving[i]);
            averaged[i] = divideOne(sums[i]);
        }

        uint32_t firstPixel, lastPixel;
        std::memcpy(&firstPixel, averaged, 4);
        std::memcpy(&lastPixel, averaged + rowLength - 4, 4);
        for (size_t p = 0; p < padLeft; ++p)
            std::memcpy(padded.data() + p * 4, &firstPixel, 4);
        for (size_t p = 0; p < radius; ++p)
            std::memcpy(averaged + rowLength + p * 4, &lastPixel, 4);

        // Window of x = 0: padded pixels 1 .. 2·radius + 1, summed four
        // pixels a vector (the slack past the end is read but masked off).
        const uint8_t* window = padded.data() + 4;
        const size_t windowPixels = 2 * size_t(radius) + 1;
        __m128i startEven = _mm_setzero_si128();
        __m128i startOdd = _mm_setzero_si128();
        for (size_t p = 0; p < windowPixels; p += 4) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + p * 4));
            if (windowPixels - p < 4) {
                alignas(16) uint8_t keep[16] = {};
                std::memset(keep, 0xff, (windowPixels - p) * 4);
                bytes = _mm_and_si128(bytes, _mm_load_si128(reinterpret_cast<const __m128i*>(keep)));
            }
            SplitBytes s = split(bytes);
            startEven = _mm_add_epi16(startEven, s.even);
            startOdd = _mm_add_epi16(startOdd, s.odd);
        }
        // Fold the four pixels of each vector into one, in every pixel slot.
        startEven = _mm_add_epi16(startEven, _mm_shuffle_epi32(startEven, 0xb1));
        startEven = _mm_add_epi16(startEven, _mm_shuffle_epi32(startEven, 0x4e));
        startOdd = _mm_add_epi16(startOdd, _mm_shuffle_epi32(startOdd, 0xb1));
        startOdd = _mm_add_epi16(startOdd, _mm_shuffle_epi32(startOdd, 0x4e));
        __m128i carryEven = _mm_add_epi16(startEven, _mm_set1_epi16(short(half)));
        __m128i carryOdd = _mm_add_epi16(startOdd, _mm_set1_epi16(short(half)));

        uint8_t* out = destination.row(y);
        {
            alignas(16) uint8_t first[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(first), join(divide(carryEven), divide(carryOdd)));
            std::memcpy(out, first, 4);
        }

        // Four pixels a step: the differences (entering − leaving) get a
        // prefix sum across the vector's pixels and are added to the last
        // sum of the step before, held in every pixel slot of the carry.
        const uint8_t* leavingPixel = padded.data() + 4;
        const uint8_t* enteringPixel = padded.data() + (2 * size_t(radius) + 2) * 4;
        for (uint32_t x = 1; x < width; x += 4) {
            SplitBytes in = split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(enteringPixel + (x - 1) * 4)));
            SplitBytes gone = split(_mm_loadu_si128(reinterpret_cast<const __m128i*>(leavingPixel + (x - 1) * 4)));
            __m128i even = _mm_sub_epi16(in.even, gone.even);
            __m128i odd = _mm_sub_epi16(in.odd, gone.odd);
            even = _mm_add_epi16(even, _mm_slli_si128(even, 4));
            odd = _mm_add_epi16(odd, _mm_slli_si128(odd, 4));
            even = _mm_add_epi16(even, _mm_slli_si128(even, 8));
            odd = _mm_add_epi16(odd, _mm_slli_si128(odd, 8));
            even = _mm_add_epi16(even, carryEven);
            odd = _mm_add_epi16(odd, carryOdd);
            carryEven = _mm_shuffle_epi32(even, 0xff);
            carryOdd = _mm_shuffle_epi32(odd, 0xff);
            __m128i means = join(divide(even), divide(odd));
            if (x + 4 <= width) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(x) * 4), means);
            } else {
                alignas(16) uint8_t tail[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(tail), means);
                std::memcpy(out + size_t(x) * 4, tail, size_t(width - x) * 4);
            }
        }
    }
}

#endif

}

namespace {

std::string sizeText(const Bitmap& bitmap)
{
    return std::to_string(bitmap.width()) + " × " + std::to_string(bitmap.height()) + " pixels";
}

std::optional<Failure> sizeMismatch(const Bitmap& source, const Bitmap& destination)
{
    if (source.width() == destination.width() && source.height() == destination.height())
        return std::nullopt;
    return failure("the source has " + sizeText(source) + " and the destination " + sizeText(destination));
}

}

static void boxConvolveChecked(const Bitmap& source, Bitmap& destination, uint32_t boxSize)
{
    // The same bitmap on both sides would read rows already overwritten.
    if (&source == &destination) {
        Bitmap copy = source;
        boxConvolveChecked(copy, destination, boxSize);
        return;
    }
    // Sizes are odd; an even one means the odd size above it.
    uint64_t d = uint64_t(boxSize) | 1;
    if (d == 1) {
        std::memcpy(destination.data(), source.data(), source.byteCount());
        return;
    }
#if defined(__SSE2__)
    if (d <= 255) {
        if (auto reciprocal = reciprocalFor(uint32_t(d), uint32_t(255 * d + d / 2))) {
            boxConvolveFast(source, destination, uint32_t(d), *reciprocal);
            return;
        }
    }
#endif
    boxConvolveGeneric(source, destination, d);
}

Outcome<void> boxConvolve(const Bitmap& source, Bitmap& destination, uint32_t boxSize)
{
    if (auto differ = sizeMismatch(source, destination))
        return *differ;
    if (source.byteCount() == 0)
        return {};
    // The working rows are allocated before anything is written, so running
    // out of memory leaves the destination as it was.
    try {
        boxConvolveChecked(source, destination, boxSize);
    } catch (const std::bad_alloc&) {
        return failure("no memory for the working rows of " + sizeText(source));
    }
    return {};
}

// ---------------------------------------------------------------------------
// Colour matrix
//
// The division is a floor (an arithmetic shift for a power of two). Because
// the result is clamped at 0, this is the same as truncation toward zero.
// ---------------------------------------------------------------------------

namespace {

using Matrix = std::array<std::array<int16_t, 4>, 4>;

int64_t floorDivide(int64_t numerator, int64_t denominator)
{
    int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return quotient;
}

void matrixMultiplyGeneric(const uint8_t* in, uint8_t* out, size_t pixels, const Matrix& matrix, int32_t divisor)
{
    for (size_t p = 0; p < pixels; ++p, in += 4, out += 4) {
        int64_t channels[4] = { in[0], in[1], in[2], in[3] };
        uint8_t result[4];
        for (size_t row = 0; row < 4; ++row) {
            int64_t sum = 0;
            for (size_t c = 0; c < 4; ++c)
                sum += int64_t(matrix[row][c]) * channels[c];
            result[row] = uint8_t(std::clamp<int64_t>(floorDivide(sum, divisor), 0, 255));
        }
        std::memcpy(out, result, 4);
    }
}

#if defined(__SSE2__)

// Eight pixels a step. Split into even bytes (red, blue) and odd bytes
// (green, alpha) as 16-bit lanes, each output channel of four pixels is two
// _mm_madd_epi16: (red, blue) by that row's (red, blue) coefficients plus
// (green, alpha) by its (green, alpha) ones. Saturating packs clamp to 0..255
// and two rounds of byte interleaving put the channels back in pixel order.
void matrixMultiplyShift(const uint8_t* in, uint8_t* out, size_t pixels, const Matrix& m, int shift)
{
    __m128i evenWeights[4], oddWeights[4];
    for (size_t row = 0; row < 4; ++row) {
        evenWeights[row] = _mm_set1_epi32(int(uint32_t(uint16_t(m[row][0])) | uint32_t(uint16_t(m[row][2])) << 16));
        oddWeights[row] = _mm_set1_epi32(int(uint32_t(uint16_t(m[row][1])) | uint32_t(uint16_t(m[row][3])) << 16));
    }
    const __m128i count = _mm_cvtsi32_si128(shift);
    const __m128i lowBytes = _mm_set1_epi16(0xff);
    auto channel = [&](__m128i even, __m128i odd, size_t row) {
        __m128i sum = _mm_add_epi32(_mm_madd_epi16(even, evenWeights[row]), _mm_madd_epi16(odd, oddWeights[row]));
        return _mm_sra_epi32(sum, count);
    };
    size_t p = 0;
    for (; p + 8 <= pixels; p += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + p * 4));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + p * 4 + 16));
        __m128i aEven = _mm_and_si128(a, lowBytes), aOdd = _mm_srli_epi16(a, 8);
        __m128i bEven = _mm_and_si128(b, lowBytes), bOdd = _mm_srli_epi16(b, 8);
        __m128i red = _mm_packs_epi32(channel(aEven, aOdd, 0), channel(bEven, bOdd, 0));
        __m128i green = _mm_packs_epi32(channel(aEven, aOdd, 1), channel(bEven, bOdd, 1));
        __m128i blue = _mm_packs_epi32(channel(aEven, aOdd, 2), channel(bEven, bOdd, 2));
        __m128i alpha = _mm_packs_epi32(channel(aEven, aOdd, 3), channel(bEven, bOdd, 3));
        // Signed saturation to 16 bits and then unsigned to 8 is the clamp.
        __m128i redGreen = _mm_packus_epi16(red, green);
        __m128i blueAlpha = _mm_packus_epi16(blue, alpha);
        __m128i redBlue = _mm_unpacklo_epi8(redGreen, blueAlpha);
        __m128i greenAlpha = _mm_unpackhi_epi8(redGreen, blueAlpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + p * 4), _mm_unpacklo_epi8(redBlue, greenAlpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + p * 4 + 16), _mm_unpackhi_epi8(redBlue, greenAlpha));
    }
    matrixMultiplyGeneric(in + p * 4, out + p * 4, pixels - p, m, int32_t(1) << shift);
}

#endif

}

Outcome<void> matrixMultiply(const Bitmap& source, Bitmap& destination, const Matrix& matrix, int32_t divisor)
{
    if (auto differ = sizeMismatch(source, destination))
        return *differ;
    if (divisor == 0)
        return failure("a divisor of 0");
    size_t pixels = size_t(source.width()) * source.height();
#if defined(__SSE2__)
    if (divisor > 0 && std::has_single_bit(uint32_t(divisor))) {
        matrixMultiplyShift(source.data(), destination.data(), pixels, matrix, std::countr_zero(uint32_t(divisor)));
        return {};
    }
#endif
    matrixMultiplyGeneric(source.data(), destination.data(), pixels, matrix, divisor);
    return {};
}

// ---------------------------------------------------------------------------
// Colour counting
//
// Neighbouring pixels mostly fall into the same bucket, and a run of
// increments of one counter waits on its own store each time. Consecutive
// pixels therefore count into eight interleaved sub-tables (slot = bucket × 8
// + lane, the eight copies of a bucket in one cache line), summed at the end.
// The slots of a stretch of pixels are worked out with SIMD into a small
// buffer first and counted from there: taking them out of a vector register
// one by one costs more than the increments themselves.
//
// Inside the sub-tables the bucket is stored permuted, as
// r4 | b4 << 4 | g4 << 8: that order falls out of one multiply-add of the
// pixel's nibbles; the sums at the end put each bucket back in its place.
// ---------------------------------------------------------------------------

namespace {

constexpr uint32_t countLanes = 8;
// Indices are worked out a short stretch at a time, just ahead of their
// increments: the core then overlaps the next stretch's pixel loads with this
// stretch's table stores (measured: 128 pixels beats both 32 and 2048).
constexpr uint32_t countStretch = 128;

inline uint32_t bucketOf(const uint8_t* pixel)
{
    return uint32_t(pixel[0] >> 4) << 8 | uint32_t(pixel[1] >> 4) << 4 | uint32_t(pixel[2] >> 4);
}

// The first of a bucket's countLanes counters, in the permuted order.
inline uint32_t permutedSlotOf(const uint8_t* pixel)
{
    return (uint32_t(pixel[0] >> 4) | uint32_t(pixel[2] >> 4) << 4 | uint32_t(pixel[1] >> 4) << 8) * countLanes;
}

// First slots of `count` pixels (a multiple of countLanes) into `slots`; the
// lane is added where they are counted, as a constant offset.
void slotsOf(const uint8_t* pixels, uint32_t count, uint16_t* slots)
{
    uint32_t x = 0;
#if defined(__SSE2__)
    if constexpr (std::endian::native == std::endian::little) {
        // A pixel read as a little-endian word is 0xXXBBGGRR; shifted down
        // by 4 and masked, its 16-bit halves are r4 + 256·g4 and b4, and
        // _mm_madd_epi16 with (8, 128) gives (r4 + 16·b4 + 256·g4) × 8.
        const __m128i nibbles = _mm_set1_epi32(0x0f0f0f);
        const __m128i weights = _mm_set1_epi32(128 << 16 | 8);
        auto slots4 = [&](const uint8_t* at) {
            __m128i t = _mm_and_si128(_mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), 4), nibbles);
            return _mm_madd_epi16(t, weights);
        };
        // The largest first slot, 4095 × 8, still fits a signed 16-bit lane.
        for (; x < count; x += 8) {
            __m128i low = slots4(pixels + size_t(x) * 4);
            __m128i high = slots4(pixels + size_t(x) * 4 + 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(slots + x), _mm_packs_epi32(low, high));
        }
    }
#endif
    for (; x < count; ++x)
        slots[x] = uint16_t(permutedSlotOf(pixels + size_t(x) * 4));
}

void countRow(const uint8_t* row, uint32_t width, uint32_t* table)
{
    alignas(16) uint16_t slots[countStretch];
    uint32_t x = 0;
    while (width - x >= countLanes) {
        uint32_t count = std::min(countStretch, (width - x) & ~(countLanes - 1));
        slotsOf(row + size_t(x) * 4, count, slots);
        static_assert(countLanes == 8, "one increment per lane a step");
        for (uint32_t i = 0; i < count; i += 8) {
            ++table[slots[i]];
            ++table[slots[i + 1] + 1];
            ++table[slots[i + 2] + 2];
            ++table[slots[i + 3] + 3];
            ++table[slots[i + 4] + 4];
            ++table[slots[i + 5] + 5];
            ++table[slots[i + 6] + 6];
            ++table[slots[i + 7] + 7];
        }
        x += count;
    }
    for (; x < width; ++x)
        ++table[permutedSlotOf(row + size_t(x) * 4) + x % countLanes];
}

}

void countColours(const uint8_t* pixels, uint32_t width, uint32_t height, size_t stride, ColourCounts& counts)
{
    counts.image.fill(0);
    counts.edge.fill(0);
    if (!pixels || width == 0 || height == 0)
        return;
    std::unique_ptr<uint32_t[]> table(new (std::nothrow) uint32_t[4096 * countLanes]());
    if (!table) {
        // Out of memory for the sub-tables: slower, but the same counts.
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* row = pixels + size_t(y) * stride;
            ++counts.edge[bucketOf(row)];
            for (uint32_t x = 0; x < width; ++x)
                ++counts.image[bucketOf(row + size_t(x) * 4)];
        }
        return;
    }
    auto flush = [&](bool again) {
        for (uint32_t r = 0; r < 16; ++r) {
            for (uint32_t g = 0; g < 16; ++g) {
                for (uint32_t b = 0; b < 16; ++b) {
                    const uint32_t* lanes = table.get() + (r | b << 4 | g << 8) * countLanes;
                    uint64_t sum = 0;
                    for (uint32_t lane = 0; lane < countLanes; ++lane)
                        sum += lanes[lane];
                    counts.image[r << 8 | g << 4 | b] += sum;
                }
            }
        }
        if (again)
            std::fill_n(table.get(), 4096 * countLanes, 0u);
    };
    // A sub-table counter must not wrap: empty the tables before another
    // row could take one past 32 bits.
    uint64_t sinceFlush = 0;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * stride;
        if (sinceFlush + width > UINT32_MAX) {
            flush(true);
            sinceFlush = 0;
        }
        ++counts.edge[bucketOf(row)];
        countRow(row, width, table.get());
        sinceFlush += width;
    }
    flush(false);
}

}
