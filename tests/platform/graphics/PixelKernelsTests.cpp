/*
 * Checks the pixel kernels for box blur, matrix multiplication, colour counting and resampling
 * against slow reference versions written straight from the definitions. Parameterized tests run
 * each kernel over noise in sizes picked for their edge cases, then compare every pixel with the
 * reference. Blur and resampling may differ by one level because they round, while the matrix and
 * the counts must match exactly. Separate tests cover plain copies, work in place and refused
 * input, which must leave the destination untouched.
 */
#include "support/Pixels.h"

#include "platform/graphics/PixelKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace platform;
using namespace testing_support;

namespace {

// The exact mean of the d × d window, edge pixels repeated, rounded to
// nearest (d odd, so there are no ties). A source pixel counts as many times
// as the window's positions land on it once clamped to the bitmap, so a
// window far larger than the bitmap costs no more than the bitmap's pixels.
uint8_t naiveBoxMean(const Bitmap& source, int64_t x, int64_t y, size_t channel, int64_t d)
{
    int64_t radius = d / 2;
    // For one axis, counts how often each source index is hit. With size 3, centre 0 and d = 5 the
    // positions -2 to 2 clamp to 0, 0, 0, 1, 2, giving the counts 3, 1, 1. The counts add up to d.
    auto landings = [radius](int64_t centre, int64_t size) {
        std::vector<uint64_t> count(size_t(size), 0);
        for (int64_t offset = -radius; offset <= radius; ++offset)
            ++count[size_t(std::clamp<int64_t>(centre + offset, 0, size - 1))];
        return count;
    };
    auto across = landings(x, source.width());
    auto down = landings(y, source.height());
    uint64_t sum = 0;
    for (uint32_t sy = 0; sy < source.height(); ++sy) {
        if (!down[sy])
            continue;
        // A pixel's count is the product of its row and column counts. These products add up to d
        // × d, the area divided by below.
        for (uint32_t sx = 0; sx < source.width(); ++sx)
            sum += down[sy] * across[sx] * source.row(sy)[sx * 4 + channel];
    }
    uint64_t area = uint64_t(d * d);
    // Adding half the area rounds to nearest: with d = 3 the area is 9, so a sum of 13 gives 17 /
    // 9 = 1 and a sum of 14 gives 18 / 9 = 2.
    return uint8_t((sum + area / 2) / area);
}

struct BoxCase {
    uint32_t width;
    uint32_t height;
    uint32_t boxSize;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// BoxCase. Failures then show "7x5 d 3" in place of raw bytes.
[[maybe_unused]] void PrintTo(const BoxCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << " d " << c.boxSize;
}

class BoxConvolve : public testing::TestWithParam<BoxCase> { };

TEST_P(BoxConvolve, StaysWithinOneOfTheExactMeanWithEdgeExtension)
{
    auto [width, height, boxSize] = GetParam();
    auto source = randomBitmap(width, height, width * 7919 + height * 31 + boxSize);
    auto destination = Bitmap::allocate(width, height);
    EXPECT_TRUE(PixelKernels::boxConvolve(*source, *destination, boxSize));
    // An even size is blurred as the next odd one, 4 as 5, since only an odd window has a centre
    // pixel.
    int64_t d = boxSize | 1;
    // Keeping the largest error, not stopping at the first, makes a failure show how far off the
    // kernel is.
    int worst = 0;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (size_t c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(pixelAt(*destination, x, y)[c]) - naiveBoxMean(*source, x, y, c, d)));
    // A bitmap one pixel high or wide leaves one direction exact, so the
    // mean must be exactly the rounded one.
    EXPECT_LE(worst, width == 1 || height == 1 ? 0 : 1);
}

// A line of d bytes sums to at most 255 × d: 257 still fits in 16 bits with 65535, while 301
// reaches 76755. The cases one pixel high or wide are held to an exact result.
INSTANTIATE_TEST_SUITE_P(Sizes, BoxConvolve,
    testing::Values(
        BoxCase { 1, 1, 3 },
        BoxCase { 7, 5, 3 },
        BoxCase { 8, 6, 5 },
        BoxCase { 7, 5, 9 },     // larger than both sides
        BoxCase { 16, 9, 57 },   // far larger than both sides
        BoxCase { 33, 20, 7 },   // odd width: the last group of four is partial
        BoxCase { 64, 48, 57 },
        BoxCase { 70, 3, 29 },
        BoxCase { 3, 70, 29 },
        BoxCase { 12, 10, 4 },   // even: the odd size above it
        BoxCase { 40, 30, 203 }, // a size without a 16-bit reciprocal
        BoxCase { 13, 11, 301 }, // sums beyond 16 bits
        BoxCase { 1, 40, 5 },
        BoxCase { 40, 1, 57 },
        BoxCase { 30, 1, 203 },
        BoxCase { 1, 25, 301 }
        ));

TEST(BoxConvolveTest, SizeOneCopiesAndFlatImagesStayFlat)
{
    auto source = randomBitmap(9, 7, 5);
    auto destination = Bitmap::allocate(9, 7);
    // A window of one pixel has nothing to average, so even the rounding must leave each byte as
    // it was.
    EXPECT_TRUE(PixelKernels::boxConvolve(*source, *destination, 1));
    EXPECT_EQ(0, std::memcmp(source->data(), destination->data(), source->byteCount()));

    auto flat = filledBitmap(37, 23, { 10, 200, 31, 255 });
    // The mean of equal values is that value, so no difference is tolerated here. A reciprocal or
    // a sum that is slightly off would show as a shift of one level over the whole picture.
    for (uint32_t d : { 3u, 29u, 57u, 301u }) {
        auto blurred = Bitmap::allocate(37, 23);
        EXPECT_TRUE(PixelKernels::boxConvolve(*flat, *blurred, d));
        EXPECT_EQ(0, std::memcmp(flat->data(), blurred->data(), flat->byteCount())) << "d = " << d;
    }
}

TEST(BoxConvolveTest, SameBitmapOnBothSidesGivesTheSameResult)
{
    auto source = randomBitmap(21, 17, 11);
    auto expected = Bitmap::allocate(21, 17);
    // The separate result has to be computed first, because the second call overwrites its own
    // source.
    EXPECT_TRUE(PixelKernels::boxConvolve(*source, *expected, 9));
    EXPECT_TRUE(PixelKernels::boxConvolve(*source, *source, 9));
    EXPECT_EQ(0, std::memcmp(source->data(), expected->data(), source->byteCount()));
}

TEST(BoxConvolveTest, MismatchedSizesLeaveTheDestinationAlone)
{
    auto source = randomBitmap(10, 10, 1);
    auto destination = filledBitmap(10, 9, { 1, 2, 3, 4 });
    // Only the heights differ, by one row. The reason names the source first, then the
    // destination.
    auto outcome = PixelKernels::boxConvolve(*source, *destination, 3);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.reason(), "the source has 10 × 10 pixels and the destination 10 × 9 pixels");
    EXPECT_EQ((PremultipliedRgba { 1, 2, 3, 4 }), pixelAt(*destination, 5, 5));
}

using Matrix = std::array<std::array<int16_t, 4>, 4>;

// Each matrix row makes one output channel and each column weighs one input channel. C++ division
// truncates toward zero, so 1 is taken off when there is a remainder and the signs differ: -7 / 3
// gives -2 with remainder -1, corrected to -3.
PremultipliedRgba naiveMatrix(PremultipliedRgba in, const Matrix& matrix, int32_t divisor)
{
    PremultipliedRgba out;
    for (size_t row = 0; row < 4; ++row) {
        int64_t sum = 0;
        for (size_t c = 0; c < 4; ++c)
            sum += int64_t(matrix[row][c]) * in[c];
        // Floor division.
        int64_t quotient = sum / divisor - ((sum % divisor != 0) && ((sum < 0) != (divisor < 0)));
        // Results outside a byte saturate: 255 × 1024 / 256 is 1020 and becomes 255, and anything
        // negative becomes 0.
        out[row] = uint8_t(std::clamp<int64_t>(quotient, 0, 255));
    }
    return out;
}

struct MatrixCase {
    const char* name;
    Matrix matrix;
    int32_t divisor;
};

class MatrixMultiply : public testing::TestWithParam<MatrixCase> { };

TEST_P(MatrixMultiply, MatchesTheFloorOfTheProductClamped)
{
    const auto& param = GetParam();
    // 7 × 5: the rows are not a whole number of four-pixel groups.
    auto source = randomBitmap(7, 5, 3);
    // Noise may miss the extremes, so full white and transparent black are put in by hand.
    setPixel(*source, 0, 0, { 255, 255, 255, 255 });
    setPixel(*source, 1, 0, { 0, 0, 0, 0 });
    auto destination = Bitmap::allocate(7, 5);
    EXPECT_TRUE(PixelKernels::matrixMultiply(*source, *destination, param.matrix, param.divisor));
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            ASSERT_EQ(naiveMatrix(pixelAt(*source, x, y), param.matrix, param.divisor), pixelAt(*destination, x, y)) << param.name << " at " << x << "," << y;
}

// In "saturation2" the three colour rows each add up to 257, so white gives 257 × 255 = 65535, and
// 65535 / 256 floors to 255 without clamping. In "negativeDivisor" two minus signs cancel: -256 /
// -256 keeps the first channel, while 256 / -256 drives the third below 0. The names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Matrices, MatrixMultiply,
    testing::Values(
        MatrixCase { "saturation2", { { { 458, -183, -18, 0 }, { -54, 329, -18, 0 }, { -54, -183, 494, 0 }, { 0, 0, 0, 256 } } }, 256 },
        MatrixCase { "clampsBelow", { { { -32768, 0, 0, 0 }, { 0, -300, 0, 0 }, { -1, -1, -1, -1 }, { 0, 0, 0, 256 } } }, 256 },
        MatrixCase { "clampsAbove", { { { 32767, 32767, 0, 0 }, { 0, 1024, 0, 0 }, { 300, 0, 0, 0 }, { 0, 0, 0, 32767 } } }, 256 },
        MatrixCase { "oddDivisor", { { { 2, 1, 0, 0 }, { 0, 3, -1, 0 }, { -2, 0, 5, 0 }, { 0, 0, 0, 3 } } }, 3 },
        MatrixCase { "negativeDivisor", { { { -256, 0, 0, 0 }, { 0, -128, 0, 0 }, { 0, 0, 256, 0 }, { 0, 0, 0, -256 } } }, -256 }),
    [](const testing::TestParamInfo<MatrixCase>& info) { return std::string(info.param.name); });

TEST(MatrixMultiplyTest, WorksInPlace)
{
    Matrix swap { { { 0, 0, 256, 0 }, { 0, 256, 0, 0 }, { 256, 0, 0, 0 }, { 0, 0, 0, 256 } } };
    auto bitmap = randomBitmap(9, 3, 8);
    // The kernel overwrites its input, so the earlier pixels are kept in a copy. Swapping channels
    // 0 and 2 exposes a kernel that stores one channel before it has read them all.
    auto original = *bitmap;
    EXPECT_TRUE(PixelKernels::matrixMultiply(*bitmap, *bitmap, swap, 256));
    for (uint32_t x = 0; x < 9; ++x) {
        PremultipliedRgba before = pixelAt(original, x, 2);
        EXPECT_EQ((PremultipliedRgba { before[2], before[1], before[0], before[3] }), pixelAt(*bitmap, x, 2));
    }
}

TEST(MatrixMultiplyTest, ZeroDivisorLeavesTheDestinationAlone)
{
    Matrix identity { { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } } };
    auto source = randomBitmap(4, 4, 2);
    auto destination = filledBitmap(4, 4, { 9, 9, 9, 9 });
    // The sizes match, so the divisor is the only thing left to refuse.
    auto outcome = PixelKernels::matrixMultiply(*source, *destination, identity, 0);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.reason(), "a divisor of 0");
    EXPECT_EQ((PremultipliedRgba { 9, 9, 9, 9 }), pixelAt(*destination, 3, 3));
}

// The stride is in bytes and at least width × 4; whatever exceeds that is padding, which must not
// be counted.
struct CountCase {
    uint32_t width;
    uint32_t height;
    size_t stride;
};

[[maybe_unused]] void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << " stride " << c.stride;
}

class CountColours : public testing::TestWithParam<CountCase> { };

TEST_P(CountColours, CountsEveryPixelAndColumnZeroIntoTheEdgeTable)
{
    auto [width, height, stride] = GetParam();
    std::mt19937 random(width * 100 + height);
    // Noise everywhere, padding and fourth bytes included; a few flat runs so
    // that neighbours share buckets.
    std::vector<uint8_t> buffer(stride * height);
    for (auto& byte : buffer)
        byte = uint8_t(random());
    // Every third row, from row 0, becomes one colour. Only three bytes are copied, so the fourth
    // keeps its noise.
    for (uint32_t y = 0; y < height; y += 3)
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(buffer.data() + y * stride + x * 4, "\x12\x34\x56", 3);

    std::vector<uint64_t> image(4096), edge(4096);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = buffer.data() + y * stride + x * 4;
            // The top four bits of each colour form a number from 0 to 4095. The flat colour 0x12,
            // 0x34, 0x56 gives 1 × 256 + 3 × 16 + 5 = 309.
            size_t bucket = (p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4);
            ++image[bucket];
            if (x == 0)
                ++edge[bucket];
        }
    }

    auto counts = std::make_unique<PixelKernels::ColourCounts>();
    // The tables start out filled with junk, so the comparison fails if the kernel adds to old
    // counts in place of starting from 0.
    counts->image.fill(77);
    counts->edge.fill(77);
    PixelKernels::countColours(buffer.data(), width, height, stride, *counts);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), counts->image.begin()));
    EXPECT_TRUE(std::equal(edge.begin(), edge.end(), counts->edge.begin()));

    // The fourth byte is never read.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            buffer[y * stride + x * 4 + 3] ^= 0xff;
    auto again = std::make_unique<PixelKernels::ColourCounts>();
    PixelKernels::countColours(buffer.data(), width, height, stride, *again);
    EXPECT_EQ(counts->image, again->image);
    EXPECT_EQ(counts->edge, again->edge);
}

// In the cases one pixel wide every pixel is in column 0, so both tables must be equal. 7 × 5 runs
// without padding at stride 28 and with 12 bytes of it per row at stride 40.
INSTANTIATE_TEST_SUITE_P(Buffers, CountColours,
    testing::Values(
        CountCase { 1, 1, 4 },
        CountCase { 1, 9, 8 },
        CountCase { 7, 5, 28 },
        CountCase { 7, 5, 40 },
        CountCase { 64, 64, 256 },
        CountCase { 67, 33, 300 }));

TEST(CountColoursTest, KnownBucketsAndEmptyInput)
{
    // Pure white lands in the last bucket, (0x10, 0x20, 0x30) in 1·256 + 2·16 + 3.
    const uint8_t pixels[] = { 255, 255, 255, 0, 0x10, 0x20, 0x3f, 9, 0x10, 0x20, 0x30, 0 };
    auto counts = std::make_unique<PixelKernels::ColourCounts>();
    PixelKernels::countColours(pixels, 3, 1, sizeof pixels, *counts);
    EXPECT_EQ(1u, counts->image[4095]);
    EXPECT_EQ(2u, counts->image[256 + 32 + 3]);
    // Only the white pixel is in column 0; the other two reach the image table alone.
    EXPECT_EQ(1u, counts->edge[4095]);
    EXPECT_EQ(0u, counts->edge[256 + 32 + 3]);

    // With no rows the null pointer is never followed, yet the counts of the previous call must be
    // cleared.
    PixelKernels::countColours(nullptr, 0, 0, 0, *counts);
    EXPECT_EQ(0u, counts->image[4095]);
    EXPECT_EQ(0u, counts->edge[4095]);
}

}

namespace {

// The resampling as its definition reads, in double precision: per axis a
// list of (source index, weight), the area covered when shrinking, a linear
// interpolation between centres (edges repeated) otherwise.
std::vector<std::pair<int64_t, double>> naiveTaps(int64_t source, int64_t destination, int64_t i)
{
    double scale = double(source) / double(destination);
    std::vector<std::pair<int64_t, double>> taps;
    if (scale > 1) {
        // Shrinking 10 to 4 has a scale of 2.5, so destination 1 covers 2.5 to 5: half of source 2
        // and all of 3 and 4, with weights 0.2, 0.4 and 0.4.
        double start = double(i) * scale;
        double end = double(i + 1) * scale;
        for (int64_t s = 0; s < source; ++s) {
            double covered = std::min(end, double(s + 1)) - std::max(start, double(s));
            if (covered > 0)
                taps.emplace_back(s, covered / scale);
        }
    } else {
        // Pixel centres lie at half positions. Enlarging 2 to 4, destination 0 has its centre at
        // -0.25, so both taps clamp to source 0 with weights 0.25 and 0.75. At equal sizes the
        // fraction is 0 and the pixel itself gets weight 1.
        double centre = (double(i) + 0.5) * scale - 0.5;
        double left = std::floor(centre);
        double fraction = centre - left;
        taps.emplace_back(std::clamp<int64_t>(int64_t(left), 0, source - 1), 1 - fraction);
        taps.emplace_back(std::clamp<int64_t>(int64_t(left) + 1, 0, source - 1), fraction);
    }
    return taps;
}

double naiveResampled(const Bitmap& source, uint32_t width, uint32_t height, uint32_t x, uint32_t y, size_t channel)
{
    // The axes are independent, so a pixel's weight is the product of its two tap weights. One
    // axis may shrink while the other grows.
    double value = 0;
    for (auto [sy, wy] : naiveTaps(source.height(), height, y))
        for (auto [sx, wx] : naiveTaps(source.width(), width, x))
            value += wx * wy * source.row(uint32_t(sy))[sx * 4 + int64_t(channel)];
    return value;
}

struct ResampleCase {
    uint32_t sourceWidth;
    uint32_t sourceHeight;
    uint32_t width;
    uint32_t height;
};

[[maybe_unused]] void PrintTo(const ResampleCase& c, std::ostream* out)
{
    *out << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x" << c.height;
}

class Resample : public testing::TestWithParam<ResampleCase> { };

}

TEST_P(Resample, StaysWithinOneOfTheExactValueAndKeepsColoursWithinAlpha)
{
    auto c = GetParam();
    auto source = randomBitmap(c.sourceWidth, c.sourceHeight, 41);
    auto destination = Bitmap::allocate(c.width, c.height);
    EXPECT_TRUE(PixelKernels::resample(*source, *destination));
    for (uint32_t y = 0; y < c.height; ++y) {
        for (uint32_t x = 0; x < c.width; ++x) {
            PremultipliedRgba got = pixelAt(*destination, x, y);
            for (size_t channel = 0; channel < 4; ++channel) {
                double exact = naiveResampled(*source, c.width, c.height, x, y, channel);
                ASSERT_NEAR(got[channel], exact, 1.0) << "pixel " << x << "," << y << " channel " << channel;
            }
            // In premultiplied pixels no colour exceeds alpha. Rounding each channel by itself
            // could break that even with every channel within tolerance, so it is checked apart.
            ASSERT_LE(std::max({ got[0], got[1], got[2] }), got[3]) << "pixel " << x << "," << y;
        }
    }
}

// 64 × 16 to 17 × 40 shrinks across and grows down. From a 1 × 1 source every tap clamps to the
// same pixel, so the result is flat.
INSTANTIATE_TEST_SUITE_P(Sizes, Resample,
    testing::Values(ResampleCase { 100, 100, 64, 64 }, ResampleCase { 1000, 3, 640, 2 }, ResampleCase { 37, 53, 37, 53 }, ResampleCase { 10, 7, 33, 29 },
        ResampleCase { 64, 16, 17, 40 }, ResampleCase { 1, 1, 5, 3 }, ResampleCase { 300, 1, 7, 1 }, ResampleCase { 257, 129, 3, 2 }));

TEST(ResampleTest, EqualSizesCopy)
{
    auto source = randomBitmap(19, 11, 5);
    auto copy = Bitmap::allocate(19, 11);
    // This is stricter than the tolerance of the parameterized test: equal sizes must give the
    // same bytes.
    EXPECT_TRUE(PixelKernels::resample(*source, *copy));
    EXPECT_EQ(std::memcmp(source->data(), copy->data(), source->byteCount()), 0);
}
