#include "support/Pixels.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/CairoSurface.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace testing_support;

namespace {

// The mean of each block, written out the long way.
PremultipliedRgba blockMean(const Bitmap& bitmap, uint32_t left, uint32_t top, Reduction reduction)
{
    uint32_t right = std::min(bitmap.width(), left + reduction.horizontal);
    uint32_t bottom = std::min(bitmap.height(), top + reduction.vertical);
    double sums[4] = {};
    for (uint32_t y = top; y < bottom; ++y) {
        for (uint32_t x = left; x < right; ++x) {
            auto pixel = pixelAt(bitmap, x, y);
            for (size_t c = 0; c < 4; ++c)
                sums[c] += pixel[c];
        }
    }
    double count = double(right - left) * (bottom - top);
    PremultipliedRgba mean;
    for (size_t c = 0; c < 4; ++c)
        mean[c] = uint8_t(std::floor(sums[c] / count + 0.5));
    return mean;
}

TEST(CairoSurfaceTest, AReducedSurfaceHoldsTheMeanOfEachBlock)
{
    auto bitmap = randomBitmap(23, 17, 8);
    // Factors that divide the sides, that leave part blocks, and that reach
    // past a side (taken as the side).
    for (Reduction reduction : { Reduction { 1, 1 }, Reduction { 2, 2 }, Reduction { 4, 3 }, Reduction { 23, 1 }, Reduction { 40, 17 } }) {
        SCOPED_TRACE(std::to_string(reduction.horizontal) + " x " + std::to_string(reduction.vertical));
        [&] {
            auto surface = cairoSurfaceFromBitmap(*bitmap, reduction);
            ASSERT_TRUE(surface);
            auto reduced = bitmapFromCairoSurface(surface.get());
            ASSERT_TRUE(reduced);
            uint32_t horizontal = std::min(reduction.horizontal, bitmap->width());
            uint32_t vertical = std::min(reduction.vertical, bitmap->height());
            ASSERT_EQ((bitmap->width() + horizontal - 1) / horizontal, reduced->width()) << horizontal;
            ASSERT_EQ((bitmap->height() + vertical - 1) / vertical, reduced->height()) << vertical;
            for (uint32_t y = 0; y < reduced->height(); ++y) {
                for (uint32_t x = 0; x < reduced->width(); ++x)
                    ASSERT_EQ(blockMean(*bitmap, x * horizontal, y * vertical, { horizontal, vertical }), pixelAt(*reduced, x, y))
                        << horizontal << " × " << vertical << " at " << x << ", " << y;
            }
        }();
    }
}

TEST(CairoSurfaceTest, ReductionsLeaveTwiceTheDrawnSize)
{
    auto bitmap = Bitmap::allocate(2048, 1000);
    ASSERT_TRUE(bitmap);
    struct Case {
        double width;
        double height;
        Reduction expected;
    } cases[] = {
        { 2048, 1000, { 1, 1 } }, // drawn at its size
        { 1100, 600, { 1, 1 } },  // less than twice the drawn size
        { 460, 460, { 2, 1 } },   // 2048 / 920 = 2.2
        { 100, 50, { 10, 10 } },
        { 1, 1, { 256, 256 } },   // at most 256 a way
        { 0, -3, { 256, 256 } },  // nothing drawn counts as a pixel
        { NAN, INFINITY, { 256, 1 } },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expected, reductionForDrawing(*bitmap, c.width, c.height)) << c.width << " × " << c.height;
}

// A large image drawn small shows the mean of what it covers, not a sample
// of its pixels, in its place: a checkerboard of single pixels comes out an
// even grey beside the image's plain red half.
TEST(CairoSurfaceTest, ALargeImageDrawnSmallShowsItsMeanInPlace)
{
    auto picture = imageFromPixels(1024, 768, 1, [](uint32_t x, uint32_t y) {
        if (x >= 512)
            return PremultipliedRgba { 200, 0, 0, 255 };
        return (x + y) % 2 ? opaqueGrey(255) : opaqueGrey(0);
    });
    for (double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        [&] {
            auto context = BitmapContext::create({ 40, 30 }, false, scale);
            ASSERT_TRUE(context);
            context->drawImage(*picture, { 0, 0, 40, 30 });
            auto drawn = context->makeImage();
            ASSERT_TRUE(drawn);
            const Bitmap& pixels = *drawn->bitmap();
            for (uint32_t y = 0; y < pixels.height(); y += 7) {
                for (uint32_t x = 0; x < pixels.width() * 2 / 5; x += 3)
                    ASSERT_TRUE(near(pixelAt(pixels, x, y), opaqueGrey(128), 3)) << "scale " << scale << " at " << x << ", " << y;
                for (uint32_t x = pixels.width() * 3 / 5; x < pixels.width(); x += 3)
                    ASSERT_TRUE(near(pixelAt(pixels, x, y), PremultipliedRgba { 200, 0, 0, 255 }, 3)) << "scale " << scale << " at " << x << ", " << y;
            }
        }();
    }
}

}
