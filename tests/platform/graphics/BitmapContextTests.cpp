/*
 * Draws into small bitmap contexts and checks single pixels of the result, covering creation,
 * image drawing, fills, blend modes, mask clips and pattern colours. Drawing calls take points,
 * and the context's scale turns them into the pixels that are probed. Expected colours are
 * premultiplied, so a colour channel is already multiplied by alpha. The order of calls matters: a
 * clip affects just the drawing after it, until the state saved before it is restored.
 */
#include "support/Pixels.h"

#include "platform/graphics/BitmapContext.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace testing_support;

namespace {

// Takes the pixels of the context as drawn so far; tests call it again after more drawing to see
// the new state.
std::shared_ptr<const Bitmap> pixelsOf(const BitmapContext& context)
{
    auto image = context.makeImage();
    EXPECT_TRUE(image);
    return image ? image->bitmap() : nullptr;
}

// Tests pass 0 where the colour must be exact and 1 where multiplying by an alpha may round either
// way.
void expectNear(PremultipliedRgba expected, PremultipliedRgba actual, int tolerance, const std::string& where)
{
    EXPECT_TRUE(near(actual, expected, tolerance)) << where;
}

// Red, green / blue, white quadrants, opaque.
Ref<Image> quadrants()
{
    auto bitmap = Bitmap::allocate(2, 2);
    setPixel(*bitmap, 0, 0, { 255, 0, 0, 255 });
    setPixel(*bitmap, 1, 0, { 0, 255, 0, 255 });
    setPixel(*bitmap, 0, 1, { 0, 0, 255, 255 });
    setPixel(*bitmap, 1, 1, { 255, 255, 255, 255 });
    return Image::withBitmap(bitmap, 1);
}

TEST(BitmapContextTest, CreationChecksSizeAndScale)
{
    testing_support::TemporaryDeviceRoot root;
    EXPECT_FALSE(BitmapContext::create({ 0, 10 }, false, 1));
    EXPECT_FALSE(BitmapContext::create({ 10, -1 }, false, 1));
    EXPECT_FALSE(BitmapContext::create({ 10, 10 }, false, NAN));
    EXPECT_FALSE(BitmapContext::create({ 10, 10 }, false, -2));
    // Both sides are positive and the scale is valid, so it is the size of 81 million pixels that
    // is refused.
    EXPECT_FALSE(BitmapContext::create({ 9000, 9000 }, false, 1));

    // Scale 0 is the main screen's: 2 on the default device.
    auto context = BitmapContext::create({ 320, 160 }, true, 0);
    ASSERT_TRUE(context);
    EXPECT_EQ(2.0, context->scale());
    EXPECT_TRUE(context->isOpaque());
    auto image = context->makeImage();
    EXPECT_EQ((Size { 320, 160 }), image->size());
    EXPECT_EQ(2.0, image->scale());
    // 320 by 160 points at scale 2 make 640 by 320 pixels.
    EXPECT_EQ(640u, image->bitmap()->width());
    EXPECT_EQ(320u, image->bitmap()->height());
    // 160.25 points at scale 2 are 320.5 pixels, and the bitmap gets 321, so the partly covered
    // last column is kept.
    EXPECT_EQ(321u, pixelsOf(*BitmapContext::create({ 160.25, 1 }, false, 2))->width());
}

TEST(BitmapContextTest, DrawsAnImageStretchedWithoutBleedingAtTheEdges)
{
    auto context = BitmapContext::create({ 40, 40 }, false, 1);
    context->drawImage(*quadrants(), Rect(0, 0, 40, 40));
    auto pixels = pixelsOf(*context);
    struct Probe { uint32_t x, y; PremultipliedRgba expected; };
    // Each source pixel covers 20 pixels, with its centre 10 in from its edges. The probes at 0,
    // 5, 34 and 39 lie outside the centres, where there is no neighbour to blend with, so the
    // colours must be exact; mixing with transparency beyond the border would change them.
    for (auto probe : { Probe { 0, 0, { 255, 0, 0, 255 } }, Probe { 39, 0, { 0, 255, 0, 255 } }, Probe { 0, 39, { 0, 0, 255, 255 } },
             Probe { 39, 39, { 255, 255, 255, 255 } }, Probe { 5, 5, { 255, 0, 0, 255 } }, Probe { 34, 34, { 255, 255, 255, 255 } } })
        expectNear(probe.expected, pixelAt(*pixels, probe.x, probe.y), 0, "at " + std::to_string(probe.x) + "," + std::to_string(probe.y));
    // Filtered, not nearest: the middle is a blend of the four.
    PremultipliedRgba middle = pixelAt(*pixels, 20, 20);
    // A bilinear blend gives about 128 for red here, while nearest sampling would pick the white
    // pixel and give 255. The wide bounds leave room for other filters.
    EXPECT_GT(middle[0], 60);
    EXPECT_LT(middle[0], 200);
}

TEST(BitmapContextTest, DrawingIntoARectangleRespectsTheScale)
{
    auto context = BitmapContext::create({ 20, 20 }, false, 2);
    // Points 5 to 10 at scale 2 cover pixels 10 to 19, so 9 and 20 are the first ones outside.
    context->drawImage(*Image::withBitmap(filledBitmap(3, 3, { 0, 0, 200, 200 }), 1), Rect(5, 5, 5, 5));
    auto pixels = pixelsOf(*context);
    ASSERT_EQ(40u, pixels->width());
    expectNear({ 0, 0, 200, 200 }, pixelAt(*pixels, 10, 10), 0, "inside");
    expectNear({ 0, 0, 200, 200 }, pixelAt(*pixels, 19, 19), 0, "inside");
    expectNear({ 0, 0, 0, 0 }, pixelAt(*pixels, 9, 9), 0, "outside");
    expectNear({ 0, 0, 0, 0 }, pixelAt(*pixels, 20, 20), 0, "outside");
    // An image without pixels draws nothing.
    context->drawImage(*Image::withoutBitmap({ 5, 5 }, 1), Rect(0, 0, 20, 20));
    expectNear({ 0, 0, 0, 0 }, pixelAt(*pixelsOf(*context), 0, 0), 0, "nothing drawn");
}

// Alpha 0, 64, 128, 255 along a row, all grey.
Ref<Image> alphaSteps()
{
    auto bitmap = Bitmap::allocate(4, 1);
    const uint8_t alphas[] = { 0, 64, 128, 255 };
    // Half the alpha in each channel is mid grey in premultiplied form: alpha 64 is stored with
    // 32, alpha 255 with 127.
    for (uint32_t x = 0; x < 4; ++x)
        setPixel(*bitmap, x, 0, { uint8_t(alphas[x] / 2), uint8_t(alphas[x] / 2), uint8_t(alphas[x] / 2), alphas[x] });
    return Image::withBitmap(bitmap, 1);
}

TEST(BitmapContextTest, SourceInFillKeepsEachPixelsAlpha)
{
    const uint8_t alphas[] = { 0, 64, 128, 255 };
    // firstFilled is the first column the rectangle reaches; columns before it must keep the
    // image's own pixels.
    struct Case { double colourAlpha; Rect rect; uint32_t firstFilled; };
    for (auto c : { Case { 1, Rect(0, 0, 4, 1), 0 }, Case { 0.5, Rect(0, 0, 4, 1), 0 }, Case { 1, Rect(2, 0, 2, 1), 2 } }) {
        auto context = BitmapContext::create({ 4, 1 }, false, 1);
        auto steps = alphaSteps();
        context->drawImage(*steps, Rect(0, 0, 4, 1));
        context->fill(*Color::rgba(1, 0, 0, c.colourAlpha), c.rect, BitmapContext::BlendMode::SourceIn);
        auto pixels = pixelsOf(*context);
        for (uint32_t x = 0; x < 4; ++x) {
            PremultipliedRgba actual = pixelAt(*pixels, x, 0);
            if (x < c.firstFilled) {
                expectNear(pixelAt(*steps->bitmap(), x, 0), actual, 0, "outside, x " + std::to_string(x));
                continue;
            }
            // Source-in multiplies the fill by the alpha already there and drops the old colour.
            // Alpha 128 under a half-transparent red gives 64, so the pixel is 64, 0, 0, 64, and
            // where alpha was 0 nothing appears.
            uint8_t alpha = uint8_t(std::lround(alphas[x] * c.colourAlpha));
            expectNear({ alpha, 0, 0, alpha }, actual, 1, "x " + std::to_string(x) + " colour alpha " + std::to_string(c.colourAlpha));
        }
    }
}

TEST(BitmapContextTest, NormalFillBlendsOver)
{
    auto context = BitmapContext::create({ 4, 4 }, false, 1);
    context->fill(*Color::rgba(0, 0, 1, 1), Rect(0, 0, 4, 4));
    context->fill(*Color::grey(1, 0.5), Rect(0, 0, 2, 4));
    auto pixels = pixelsOf(*context);
    // Half of white plus half of blue: red and green get 0.5 * 255, about 128, and blue adds up to
    // 255 again.
    expectNear({ 128, 128, 255, 255 }, pixelAt(*pixels, 0, 0), 1, "half white over blue");
    expectNear({ 0, 0, 255, 255 }, pixelAt(*pixels, 3, 3), 0, "blue");
}

TEST(BitmapContextTest, OpaqueContextsStartBlackAndStayOpaque)
{
    auto context = BitmapContext::create({ 8, 8 }, true, 1);
    // Goes through an image with transparent pixels, both blend modes and a partial mask, each of
    // which could lower alpha in a context that is not opaque. Colours are not checked here, just
    // that alpha stays 255 in each pixel.
    context->drawImage(*alphaSteps(), Rect(0, 0, 4, 4));
    context->fill(*Color::rgba(0, 1, 0, 0.3), Rect(2, 2, 4, 4));
    context->fill(*Color::rgba(1, 0, 0, 0.5), Rect(0, 0, 8, 2), BitmapContext::BlendMode::SourceIn);
    auto mask = Image::withBitmap(filledBitmap(1, 1, { 0, 0, 0, 100 }), 1);
    context->clipToMask(*mask, Rect(0, 0, 8, 8));
    context->fill(*Color::white(), Rect(0, 0, 8, 8));
    auto pixels = pixelsOf(*context);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(255, pixelAt(*pixels, x, y)[3]) << x << "," << y;

    auto untouched = pixelsOf(*BitmapContext::create({ 3, 3 }, true, 1));
    EXPECT_EQ((PremultipliedRgba { 0, 0, 0, 255 }), pixelAt(*untouched, 1, 1));
}

// The parameter is the context's scale, so that the clip is tested with points and pixels equal
// and with two pixels to a point.
class MaskClip : public testing::TestWithParam<double> { };

TEST_P(MaskClip, ShowsLaterDrawingWhereTheMaskIsOpaque)
{
    const double scale = GetParam();
    // Takes a place in points and rounds down to a pixel: 8.5 is pixel 8 at scale 1 and 17 at
    // scale 2.
    auto at = [&](const std::shared_ptr<const Bitmap>& pixels, double x, double y) { return pixelAt(*pixels, uint32_t(x * scale), uint32_t(y * scale)); };
    // Left half opaque, right half transparent, stretched over the context.
    auto maskBitmap = Bitmap::allocate(2, 1);
    // Stretched over 20 points, the two mask pixels have their centres at 5 and 15 and may blend
    // in between. The probes stay at 4.5 and below or at 18 and keep clear of that zone.
    setPixel(*maskBitmap, 0, 0, { 0, 0, 0, 255 });
    setPixel(*maskBitmap, 1, 0, { 0, 0, 0, 0 });
    auto mask = Image::withBitmap(maskBitmap, 1);

    auto context = BitmapContext::create({ 20, 10 }, false, scale);
    context->fill(*Color::rgba(1, 0, 0, 1), Rect(0, 0, 20, 10));
    // Saved before the clip is set, so that restoring removes the clip; the drawing itself stays.
    context->saveState();
    context->clipToMask(*mask, Rect(0, 0, 20, 10));
    context->fill(*Color::rgba(0, 0, 1, 1), Rect(0, 0, 20, 10));
    // Source-in under the clip works on what is there, inside the clip only.
    context->fill(*Color::rgba(0, 1, 0, 0.5), Rect(0, 0, 20, 5), BitmapContext::BlendMode::SourceIn);
    // An image drawn under the clip lands where it is drawn.
    context->drawImage(*Image::withBitmap(filledBitmap(1, 1, { 255, 255, 0, 255 }), 1), Rect(2, 6, 2, 2));
    auto clipped = pixelsOf(*context);
    expectNear({ 0, 0, 255, 255 }, at(clipped, 1, 8.5), 0, "shown");
    expectNear({ 255, 255, 0, 255 }, at(clipped, 3, 7), 0, "image shown");
    expectNear({ 0, 0, 255, 255 }, at(clipped, 4.5, 7), 0, "beside the image");
    // The blue below is opaque, so source-in leaves green at half alpha, 128 in both channels, and
    // no blue.
    expectNear({ 0, 128, 0, 128 }, at(clipped, 1, 1), 1, "source-in, shown");
    expectNear({ 255, 0, 0, 255 }, at(clipped, 18, 1), 0, "masked out");
    expectNear({ 255, 0, 0, 255 }, at(clipped, 18, 8), 0, "masked out");

    context->restoreState();
    // Fills an area that the mask had hidden, so white there proves that the clip is gone.
    context->fill(*Color::rgba(1, 1, 1, 1), Rect(15, 0, 5, 10));
    expectNear({ 255, 255, 255, 255 }, at(pixelsOf(*context), 18, 8), 0, "after restore");

    // A mask without pixels hides everything after it; an unmatched restore
    // is harmless.
    context->clipToMask(*Image::withoutBitmap({ 1, 1 }, 1), Rect(0, 0, 20, 10));
    context->fill(*Color::black(), Rect(0, 0, 20, 10));
    // The one saved state was already used by the restore above, so this call finds none. The
    // pixel must still be white, as the black fill was hidden.
    context->restoreState();
    expectNear({ 255, 255, 255, 255 }, at(pixelsOf(*context), 18, 8), 0, "hidden by an empty mask");
}

INSTANTIATE_TEST_SUITE_P(Scales, MaskClip, testing::Values(1.0, 2.0));

TEST(BitmapContextTest, PatternColoursTileTheirImage)
{
    auto tile = Bitmap::allocate(2, 2);
    setPixel(*tile, 0, 0, { 255, 0, 0, 255 });
    setPixel(*tile, 1, 0, { 0, 255, 0, 255 });
    setPixel(*tile, 0, 1, { 0, 0, 255, 255 });
    setPixel(*tile, 1, 1, { 0, 0, 0, 0 });
    // The tile has scale 1, as has the context, so one tile pixel covers one context pixel.
    auto pattern = Color::pattern(Image::withBitmap(tile, 1));
    auto context = BitmapContext::create({ 7, 5 }, false, 1);
    context->fill(*pattern, Rect(0, 0, 7, 5));
    auto pixels = pixelsOf(*context);
    // Tiles repeat from the top left corner, so x and y modulo 2 give the tile pixel. With 7 by 5
    // pixels the last column and row cut through a tile, and its transparent pixel leaves the
    // empty context transparent.
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 7; ++x)
            expectNear(pixelAt(*tile, x % 2, y % 2), pixelAt(*pixels, x, y), 0, std::to_string(x) + "," + std::to_string(y));
}

}
