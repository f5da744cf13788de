// UIImage(ImageEffects) burn tints and fills.
#include "ImagingTestSupport.h"

#include "library/imaging/BurnTint.h"
#include "library/imaging/ImageScale.h"
#include "platform/runtime/Message.h"

#include <cmath>

using namespace platform;
using namespace tessaline::imaging;
using namespace imaging_tests;

namespace {

// Checks tinting and filling on small images by reading single pixels of the results. A burn tint
// keeps the source's alpha as a silhouette and replaces its colour, the opaque form builds up
// translucent parts, and a fill ignores the source's pixels and takes just its size. Several
// operations are run both as a function and through their runtime selector, and the two must
// agree. Pixels are premultiplied, so expected colours are scaled by alpha.
class BurnTintTest : public ImagingTest { };

// A glyph: an opaque disc, translucent ring, transparent corners.
Ref<Image> glyph()
{
    // The centre 7.5 lies midway between pixels 0 and 15. Pixel (7, 7) falls in the disc, (7, 1)
    // at distance 6.5 in the ring and (0, 0) outside both. No colour component exceeds its alpha,
    // as premultiplied pixels require.
    return imageFromPixels(16, 16, 2, [](uint32_t x, uint32_t y) -> PremultipliedRgba {
        double distance = std::hypot(x - 7.5, y - 7.5);
        if (distance < 4)
            return { 200, 40, 40, 255 };
        if (distance < 7)
            return { 50, 50, 10, 100 };
        return { 0, 0, 0, 0 };
    });
}

TEST_F(BurnTintTest, BurnTintIsTheSilhouetteInOneColour)
{
    auto tint = Color::rgba(0.0, 0.5, 1.0, 0.8);
    auto image = glyph();
    for (auto& entry : { std::pair<const char*, Ref<Image>> { "the function", imageWithBurnTint(image, tint) }, { "the selector", cast<Image>(send<Id>(image, "imageWithBurnTint:", tint)) } }) {
        const char* how = entry.first;
        const Ref<Image>& result = entry.second;
        SCOPED_TRACE(how);
        // A failed ASSERT returns from the function it stands in. Inside this lambda it ends one
        // entry and the loop goes on to the next.
        [&] {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->size(), image->size());
            for (auto [x, y] : { std::pair { 7u, 7u }, { 7u, 1u }, { 0u, 0u } }) {
                // The tint's alpha times the source's. In the disc it is 0.8, giving (0, 102, 204,
                // 204); in the ring 0.8 * 100 / 255 is about 0.31, giving (0, 40, 80, 80); the
                // corner stays empty.
                double alpha = 0.8 * pixelAt(*image, x, y)[3] / 255.0;
                PremultipliedRgba expected { 0, uint8_t(std::lround(0.5 * alpha * 255)), uint8_t(std::lround(alpha * 255)), uint8_t(std::lround(alpha * 255)) };
                EXPECT_TRUE(near(pixelAt(*result, x, y), expected, 1));
            }
        }();
    }
}

TEST_F(BurnTintTest, OpaqueBurnTintFillsTranslucentParts)
{
    auto tint = Color::rgba(1, 0, 0, 1);
    auto opaque = solidImage(6, 6, { 10, 200, 30, 255 }, 2);
    auto plain = imageWithBurnTint(opaque, tint);
    auto strengthened = opaqueImageWithBurnTint(opaque, tint);
    ASSERT_TRUE(plain && strengthened);
    // Drawing an opaque pixel over itself again changes nothing, so both forms must give identical
    // bytes.
    EXPECT_TRUE(std::equal(plain->bitmap()->data(), plain->bitmap()->data() + plain->bitmap()->byteCount(), strengthened->bitmap()->data()));

    // Alpha 0.1 drawn 12 times: 1 − 0.9^12 ≈ 0.72, which the opaque fill keeps.
    auto faint = solidImage(6, 6, { 2, 2, 2, 26 }, 2);
    auto result = cast<Image>(send<Id>(faint, "opaqueImageWithBurnTint:", tint));
    ASSERT_TRUE(result);
    double alpha = pixelAt(*result, 3, 3)[3] / 255.0;
    // 26 / 255 is slightly more than 0.1, so the exact figure is about 0.725. The tolerance leaves
    // room for rounding to whole bytes in each of the draws.
    EXPECT_NEAR(alpha, 1 - std::pow(1 - 26 / 255.0, 12), 0.02);
    EXPECT_NEAR(alpha, 0.72, 0.02);
    // Repeating the drawing cannot add to an alpha of 0, so empty parts stay empty.
    auto transparent = opaqueImageWithBurnTint(solidImage(4, 4, { 0, 0, 0, 0 }), tint);
    EXPECT_EQ(pixelAt(*transparent, 1, 1)[3], 0);
}

TEST_F(BurnTintTest, NilColourLeavesTheDrawing)
{
    auto image = glyph();
    auto burnt = imageWithBurnTint(image, nullptr);
    EXPECT_TRUE(near(pixelAt(*burnt, 7, 7), pixelAt(*image, 7, 7), 1));
    // Without a colour a tint leaves the image as drawn, but a fill has nothing to draw and gives
    // an empty bitmap.
    auto filled = filledImageWithColor(image, nullptr);
    EXPECT_EQ(pixelAt(*filled, 7, 7), (PremultipliedRgba { 0, 0, 0, 0 }));
}

TEST_F(BurnTintTest, FillsTakeTheSizeAndOnlyTheClassFormIsOpaque)
{
    auto halfWhite = Color::grey(1, 0.5);
    auto image = glyph();
    auto filled = filledImageWithColor(image, halfWhite);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->size(), image->size());
    // The empty corner and the opaque disc come out alike. Half of 255 is 127.5, hence 128 with a
    // tolerance of 1.
    for (auto [x, y] : { std::pair { 0u, 0u }, { 7u, 7u } })
        EXPECT_TRUE(near(pixelAt(*filled, x, y), { 128, 128, 128, 128 }, 1));

    for (auto& entry : { std::pair<const char*, Ref<Image>> { "the function", filledImageWithColor(halfWhite, { 1, 1 }) }, { "the selector", cast<Image>(send<Id>(Image::staticClass(), "filledImageWithColor:andSize:", halfWhite, Size { 1, 1 })) } }) {
        const char* how = entry.first;
        const Ref<Image>& made = entry.second;
        SCOPED_TRACE(how);
        [&] {
            ASSERT_TRUE(made);
            EXPECT_EQ(made->size(), (Size { 1, 1 }));
            EXPECT_EQ(made->scale(), 2.0);
            // One point at scale 2 is 2 by 2 pixels. All are opaque although the colour's alpha is
            // 0.5.
            for (uint32_t y = 0; y < 2; ++y) {
                for (uint32_t x = 0; x < 2; ++x)
                    EXPECT_EQ(pixelAt(*made, x, y)[3], 255);
            }
        }();
    }
}

// Sizes no bitmap can have (and no size at all) answer nil; nothing is
// allocated for them.
TEST_F(BurnTintTest, UndrawableSizesAnswerNil)
{
    // At scale 2 this would be 2e9 pixels a side, 4e18 in all. Only the declared size exists, so
    // making the image costs nothing.
    auto huge = Image::withoutBitmap({ 1e9, 1e9 }, 2);
    auto empty = Image::withoutBitmap({ 0, 10 }, 1);
    auto colour = Color::white();
    for (auto image : { huge, empty }) {
        SCOPED_TRACE(image->description());
        EXPECT_FALSE(imageWithBurnTint(image, colour));
        EXPECT_FALSE(opaqueImageWithBurnTint(image, colour));
        EXPECT_FALSE(filledImageWithColor(image, colour));
        EXPECT_FALSE(filledImageWithColor(colour, image->size()));
        // The source here can be drawn, so the nil comes from the target size.
        EXPECT_FALSE(scaledToSize(solidImage(2, 2, { 1, 2, 3, 255 }), image->size()));
    }
    EXPECT_FALSE(imageWithBurnTint(nullptr, colour));
    EXPECT_FALSE(filledImageWithColor(nullptr, colour));
}

}
