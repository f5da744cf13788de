// Resampling, one axis at a time: a table of taps per destination index
// (first source index and weights summing to 1 << 14); for each destination
// row a vertical pass over the source rows it needs, into one row of 16-bit
// fixed-point values with 7 fractional bits and the source's width, then a
// horizontal pass from that row into the destination row. Shrinking, the
// vertical pass first leaves the horizontal one (the dearer, with a table
// look-up per pixel) only the destination's rows to do. Both passes
// multiply pairs of 16-bit values (two taps at a time) into 32-bit sums,
// which SSE2 does four or eight at a time; the plain loops do the same
// arithmetic.
#include "platform/graphics/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::PixelKernels {

namespace {

constexpr int weightBits = 14;
constexpr int32_t weightOne = 1 << weightBits;
// The horizontal pass keeps value × 128, which stays within int16.
constexpr int fractionBits = 7;
constexpr int horizontalShift = weightBits - fractionBits;
constexpr int verticalShift = weightBits + fractionBits;

// For destination index i: source indices first[i] … first[i] + count[i] − 1,
// their weights in pairs (w0 in the low half, w1 in the high half; an odd
// count ends with a zero weight) at pairs[offset[i] …].
struct Taps {
    std::vector<uint32_t> first;
    std::vector<uint32_t> count;
    std::vector<uint32_t> offset;
    std::vector<int16_t> weights;
    // The same weights two to a word (w0 | w1 << 16), at offset / 2: what
    // a multiply of 16-bit pairs takes.
    std::vector<int32_t> pairs;
};

// Fixed-point weights that sum exactly to weightOne (the rounding error goes
// to the largest), padded to an even count.
void appendWeights(Taps& taps, const std::vector<double>& exact)
{
    size_t start = taps.weights.size();
    int32_t total = 0;
    size_t largest = 0;
    for (size_t i = 0; i < exact.size(); ++i) {
        int32_t weight = int32_t(std::lround(exact[i] * weightOne));
        taps.weights.push_back(int16_t(weight));
        total += weight;
        if (exact[i] > exact[largest])
            largest = i;
    }
    taps.weights[start + largest] = int16_t(taps.weights[start + largest] + weightOne - total);
    if (exact.size() % 2)
        taps.weights.push_back(0);
}

Taps tapsFor(uint32_t sourceLength, uint32_t destinationLength)
{
    Taps taps;
    taps.first.resize(destinationLength);
    taps.count.resize(destinationLength);
    taps.offset.resize(destinationLength);
    double scale = double(sourceLength) / destinationLength;
    std::vector<double> exact;
    for (uint32_t i = 0; i < destinationLength; ++i) {
        exact.clear();
        uint32_t first;
        if (scale > 1) {
            double start = i * scale;
            double end = std::min(double(sourceLength), (i + 1) * scale);
            first = std::min(uint32_t(start), sourceLength - 1);
            for (uint32_t s = first; s < sourceLength && s < end; ++s)
                exact.push_back((std::min(end, double(s + 1)) - std::max(start, double(s))) / scale);
        } else {
            double centre = (i + 0.5) * scale - 0.5;
            double left = std::floor(centre);
            double fraction = centre - left;
            int64_t l = std::clamp<int64_t>(int64_t(left), 0, int64_t(sourceLength) - 1);
            int64_t r = std::clamp<int64_t>(int64_t(left) + 1, 0, int64_t(sourceLength) - 1);
            first = uint32_t(l);
            if (l == r || fraction == 0) {
                exact.push_back(1);
            } else {
                exact.push_back(1 - fraction);
                exact.push_back(fraction);
            }
        }
        taps.first[i] = first;
        taps.count[i] = uint32_t(exact.size());
        taps.offset[i] = uint32_t(taps.weights.size());
        appendWeights(taps, exact);
    }
    for (size_t i = 0; i < taps.weights.size(); i += 2)
        taps.pairs.push_back(int32_t(uint32_t(uint16_t(taps.weights[i])) | (uint32_t(uint16_t(taps.weights[i + 1])) << 16)));
    return taps;
}

// The source rows a destination row needs into one row of value × 128.
void verticalPass(const uint8_t* const* rows, const int16_t* weights, const int32_t* pairs, uint32_t count, int16_t* out, size_t values, size_t i)
{
#if defined(__SSE2__)
    __m128i zero = _mm_setzero_si128();
    __m128i rounding = _mm_set1_epi32(1 << (horizontalShift - 1));
    for (; i + 8 <= values; i += 8) {
        __m128i low = zero;
        __m128i high = zero;
        for (uint32_t t = 0; t < count; t += 2) {
            __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[t] + i));
            __m128i b = t + 1 < count ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[t + 1] + i)) : a;
            // a0 b0 a1 b1 …, as 16-bit lanes, times the two rows' weights.
            __m128i interleaved = _mm_unpacklo_epi8(a, b);
            __m128i weight = _mm_set1_epi32(pairs[t / 2]);
            low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi8(interleaved, zero), weight));
            high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi8(interleaved, zero), weight));
        }
        low = _mm_srai_epi32(_mm_add_epi32(low, rounding), horizontalShift);
        high = _mm_srai_epi32(_mm_add_epi32(high, rounding), horizontalShift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < values; ++i) {
        int32_t sum = 0;
        for (uint32_t t = 0; t < count; ++t)
            sum += weights[t] * rows[t][i];
        out[i] = int16_t((sum + (1 << (horizontalShift - 1))) >> horizontalShift);
    }
}

#if !defined(__SSE2__)
uint8_t finish(int32_t sum)
{
    return uint8_t(std::clamp((sum + (1 << (verticalShift - 1))) >> verticalShift, 0, 255));
}
#endif

// One row of value × 128 into `width` destination pixels. The row has one
// pixel of padding at its end, which the last pair of an odd count reads with
// a zero weight.
void horizontalPass(const int16_t* row, uint8_t* out, const Taps& taps, uint32_t width, uint32_t x)
{
#if defined(__SSE2__)
    __m128i rounding = _mm_set1_epi32(1 << (verticalShift - 1));
    auto pixel = [&](uint32_t at) {
        const int16_t* p = row + size_t(taps.first[at]) * 4;
        const int32_t* weights = taps.pairs.data() + taps.offset[at] / 2;
        __m128i sum = _mm_setzero_si128();
        for (uint32_t t = 0; t < taps.count[at]; t += 2, p += 8) {
            // r0 g0 b0 a0 r1 g1 b1 a1 becomes r0 r1 g0 g1 b0 b1 a0 a1.
            __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i pairs = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(pairs, _mm_set1_epi32(weights[t / 2])));
        }
        return _mm_srai_epi32(_mm_add_epi32(sum, rounding), verticalShift);
    };
    // Two pixels a turn, packed and stored together.
    for (; x + 2 <= width; x += 2) {
        __m128i words = _mm_packs_epi32(pixel(x), pixel(x + 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size_t(x) * 4), _mm_packus_epi16(words, words));
    }
    for (; x < width; ++x) {
        __m128i words = _mm_packs_epi32(pixel(x), pixel(x));
        int packed = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out + size_t(x) * 4, &packed, 4);
    }
#else
    for (; x < width; ++x) {
        const int16_t* p = row + size_t(taps.first[x]) * 4;
        const int16_t* w = taps.weights.data() + taps.offset[x];
        int32_t sum[4] = { 0, 0, 0, 0 };
        for (uint32_t t = 0; t < taps.count[x]; ++t)
            for (int c = 0; c < 4; ++c)
                sum[c] += w[t] * p[t * 4 + c];
        for (int c = 0; c < 4; ++c)
            out[size_t(x) * 4 + c] = finish(sum[c]);
    }
#endif
}

#if defined(__x86_64__)
// The same two passes sixteen values (vertical) or two pixels (horizontal) a
// turn, on processors that have AVX2; each answers where it stopped, for the
// passes above to finish.
__attribute__((target("avx2"))) size_t verticalPassWide(const uint8_t* const* rows, const int32_t* pairs, uint32_t count, int16_t* out, size_t values)
{
    size_t i = 0;
    __m256i rounding = _mm256_set1_epi32(1 << (horizontalShift - 1));
    for (; i + 16 <= values; i += 16) {
        __m256i low = _mm256_setzero_si256();
        __m256i high = low;
        for (uint32_t t = 0; t < count; t += 2) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + i));
            __m128i b = t + 1 < count ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t + 1] + i)) : a;
            __m256i weight = _mm256_set1_epi32(pairs[t / 2]);
            low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(a, b)), weight));
            high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_cvtepu8_epi16(_mm_unpackhi_epi8(a, b)), weight));
        }
        low = _mm256_srai_epi32(_mm256_add_epi32(low, rounding), horizontalShift);
        high = _mm256_srai_epi32(_mm256_add_epi32(high, rounding), horizontalShift);
        // The pack works within 128-bit halves; the permute puts the values
        // back in order.
        __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xd8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), words);
    }
    return i;
}

// The horizontal weights as the wide pass reads them: for each pair of
// destination pixels (x, x + 1) and each k < pairsEach, eight words, x's
// k-th weight pair four times, then x + 1's. Every pixel takes pairsEach
// pairs, its missing ones weighing 0, so that the pass runs one loop of a
// fixed length without a branch that depends on the pixel.
std::vector<int32_t> wideWeights(const Taps& taps, uint32_t width, uint32_t pairsEach)
{
    std::vector<int32_t> wide(size_t(width / 2) * pairsEach * 8, 0);
    for (uint32_t x = 0; x + 2 <= width; x += 2)
        for (uint32_t side = 0; side < 2; ++side) {
            uint32_t pixel = x + side;
            for (uint32_t k = 0; k < (taps.count[pixel] + 1) / 2; ++k)
                std::fill_n(wide.begin() + ptrdiff_t((size_t(x / 2) * pairsEach + k) * 8 + side * 4), 4, taps.pairs[taps.offset[pixel] / 2 + k]);
        }
    return wide;
}

// Reads up to 2 × pairsEach − 1 pixels past a pixel's first tap: the row
// carries that padding.
__attribute__((target("avx2"))) uint32_t horizontalPassWide(const int16_t* row, uint8_t* out, const Taps& taps, const int32_t* wide, uint32_t pairsEach, uint32_t width)
{
    uint32_t x = 0;
    __m256i rounding = _mm256_set1_epi32(1 << (verticalShift - 1));
    // r0 g0 b0 a0 r1 g1 b1 a1 becomes r0 r1 g0 g1 b0 b1 a0 a1 in each half.
    __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    for (; x + 2 <= width; x += 2, wide += size_t(pairsEach) * 8) {
        const int16_t* left = row + size_t(taps.first[x]) * 4;
        const int16_t* right = row + size_t(taps.first[x + 1]) * 4;
        __m256i sum = _mm256_setzero_si256();
        for (uint32_t k = 0; k < pairsEach; ++k) {
            __m256i two = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(left + k * 8))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + k * 8)), 1);
            __m256i weight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wide + k * 8));
            sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(two, interleave), weight));
        }
        sum = _mm256_srai_epi32(_mm256_add_epi32(sum, rounding), verticalShift);
        __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size_t(x) * 4), _mm_packus_epi16(words, words));
    }
    return x;
}
#endif

void resampleChecked(const Bitmap& source, Bitmap& destination)
{
    uint32_t sourceWidth = source.width();
    uint32_t sourceHeight = source.height();
    uint32_t width = destination.width();
    uint32_t height = destination.height();
    Taps across = tapsFor(sourceWidth, width);
    Taps down = tapsFor(sourceHeight, height);

    size_t values = size_t(sourceWidth) * 4;
    uint32_t mostTaps = *std::max_element(across.count.begin(), across.count.end());
    std::vector<int16_t> row(values + 4 * (mostTaps + 1));
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    uint32_t pairsEach = (mostTaps + 1) / 2;
    std::vector<int32_t> wideAcross;
    if (wide)
        wideAcross = wideWeights(across, width, pairsEach);
#else
    constexpr bool wide = false;
#endif
    std::vector<const uint8_t*> needed(*std::max_element(down.count.begin(), down.count.end()));
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t count = down.count[y];
        for (uint32_t t = 0; t < count; ++t)
            needed[t] = source.row(down.first[y] + t);
        const int16_t* weights = down.weights.data() + down.offset[y];
        const int32_t* pairs = down.pairs.data() + down.offset[y] / 2;
        size_t valuesDone = 0;
        uint32_t pixelsDone = 0;
#if defined(__x86_64__)
        if (wide)
            valuesDone = verticalPassWide(needed.data(), pairs, count, row.data(), values);
#endif
        verticalPass(needed.data(), weights, pairs, count, row.data(), values, valuesDone);
#if defined(__x86_64__)
        if (wide)
            pixelsDone = horizontalPassWide(row.data(), destination.row(y), across, wideAcross.data(), pairsEach, width);
#endif
        horizontalPass(row.data(), destination.row(y), across, width, pixelsDone);
    }
}

}

Outcome<void> resample(const Bitmap& source, Bitmap& destination)
{
    if (!destination.width() || !destination.height())
        return {};
    if (!source.width() || !source.height())
        return failure("an empty source");
    // The tables and working row are allocated before anything is written,
    // so running out of memory leaves the destination as it was.
    try {
        resampleChecked(source, destination);
    } catch (const std::bad_alloc&) {
        return failure("no memory for the tables of " + std::to_string(source.width()) + " × " + std::to_string(source.height()) + " pixels");
    }
    return {};
}

}
