/*
 * Checks images over a bitmap, both through direct calls and through selectors sent by name, and
 * the limits of the bitmaps beneath them. An image divides its pixel dimensions by its scale to
 * get points, and asking for another rendering mode gives a new image over the same bitmap. The
 * bitmap tests pin down what is refused: sizes of zero, sizes over the limit and row numbers past
 * the end.
 */
#include "support/Pixels.h"

#include "platform/graphics/Image.h"
#include "platform/runtime/Message.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

using namespace platform;

namespace {

TEST(ImageTest, SizeInPointsFollowsTheScale)
{
    auto image = Image::withBitmap(testing_support::filledBitmap(640, 320, { 0, 0, 0, 255 }), 2);
    EXPECT_EQ((Size { 320, 160 }), image->size());
    EXPECT_EQ(2.0, image->scale());
    EXPECT_FALSE(Image::withBitmap(nullptr, 1));
    auto empty = Image::withoutBitmap({ 10, 20 }, 1);
    EXPECT_FALSE(empty->bitmap());
    EXPECT_EQ((Size { 10, 20 }), empty->size());
    // A scale that means nothing reads as 1.
    EXPECT_EQ(1.0, Image::withBitmap(testing_support::filledBitmap(4, 4, {}), 0)->scale());
}

TEST(ImageTest, RenderingModeAndRuntimeSelectors)
{
    auto image = Image::withBitmap(testing_support::filledBitmap(640, 640, { 0, 0, 0, 255 }), 2);
    EXPECT_EQ((Size { 320, 320 }), send<Size>(image, "size"));
    EXPECT_EQ(2.0, send<double>(image, "scale"));
    EXPECT_EQ(0, send<long>(image, "renderingMode"));
    // Modes cross the selector interface as long, in the argument as in the reads of
    // renderingMode, hence 2L.
    Id templated = send<Id>(image, "imageWithRenderingMode:", 2L);
    EXPECT_EQ(2, send<long>(templated, "renderingMode"));
    EXPECT_EQ(image->bitmap(), cast<Image>(templated)->bitmap());
    EXPECT_NE(image->identity(), templated->identity());
    EXPECT_EQ(Image::RenderingMode::Automatic, image->renderingMode());
}

TEST(ImageTest, DescriptionNamesIdentitySizeAndScale)
{
    auto image = Image::withBitmap(testing_support::filledBitmap(640, 640, { 0, 0, 0, 255 }), 2);
    std::string text = image->description();
    std::string tail = " identity " + std::to_string(image->identity()) + "> {320, 320} @2x";
    ASSERT_TRUE(text.starts_with("<UIImage: 0x")) << text;
    ASSERT_TRUE(text.ends_with(tail)) << text;
    // The prefix is 12 characters long, so what is left between it and the tail is the address
    // alone.
    std::string address = text.substr(12, text.size() - 12 - tail.size());
    EXPECT_FALSE(address.empty()) << text;
    EXPECT_EQ(std::string::npos, address.find_first_not_of("0123456789abcdef")) << text;
}

// Only allocate() makes bitmaps, so no size escapes its checks.
static_assert(!std::is_constructible_v<Bitmap, uint32_t, uint32_t>);

TEST(BitmapTest, RowsOutsideTheBitmapStopCheckedBuilds)
{
    // EXPECT_DEATH needs a check that stops the process, so the test can only pass where the
    // checks are compiled in.
    if (!TESSALINE_DEBUG_CHECKS)
        GTEST_SKIP() << "bounds checks are compiled out of release-like builds";
    auto bitmap = Bitmap::allocate(3, 2);
    EXPECT_DEATH(bitmap->row(2), "check failed: y < m_height");
    EXPECT_DEATH(std::as_const(*bitmap).row(UINT32_MAX), "check failed: y < m_height");
}

TEST(BitmapTest, AllocationIsCheckedAgainstTheLimit)
{
    auto bitmap = Bitmap::allocate(3, 2);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(24u, bitmap->byteCount());
    EXPECT_EQ(12u, bitmap->stride());
    // Byte 11 of row 1 is the last of the 24, so this read also shows that the zeroes reach the
    // end.
    EXPECT_EQ(0, bitmap->row(1)[11]);
    EXPECT_FALSE(Bitmap::allocate(0, 10));
    EXPECT_FALSE(Bitmap::allocate(8193, 8192));
    // In 32 bits these two pixel counts would look tiny: UINT32_MAX squared wraps to 1, and 2^31 ×
    // 4 wraps to 0.
    EXPECT_FALSE(Bitmap::allocate(UINT32_MAX, UINT32_MAX));
    EXPECT_FALSE(Bitmap::allocate(1u << 31, 4));
}

}
