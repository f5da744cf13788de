/*
 * Checks that the buffer of a freed large bitmap is kept and handed to the next bitmap of the same
 * size that is to be overwritten. Each test first empties the store, then marks a few bytes of a
 * buffer and looks for them in a later bitmap to tell a reused buffer from a fresh one.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/SparePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace platform;

namespace {

// 4096 × 2048 pixels: exactly the smallest buffer kept.
constexpr uint32_t largeWidth = 4096;
constexpr uint32_t largeHeight = 2048;
static_assert(size_t(largeWidth) * largeHeight * 4 == SparePixels::smallestKept);

// Whatever an earlier test left kept is gone.
void emptyTheSpare()
{
    // Nothing is left only if a returned buffer takes the place of an older one. The buffer taken
    // back out is a discarded temporary and is freed at once.
    SparePixels::giveBack(std::unique_ptr<uint8_t[]>(new uint8_t[SparePixels::smallestKept]), SparePixels::smallestKept);
    (void)SparePixels::take(SparePixels::smallestKept);
}

// Marks a bitmap's first, middle and last bytes, which a fresh buffer from
// the system holds as 0.
void mark(Bitmap& bitmap)
{
    for (size_t at : { size_t(0), bitmap.byteCount() / 2, bitmap.byteCount() - 1 })
        bitmap.data()[at] = 0xab;
}
bool marked(const Bitmap& bitmap)
{
    return bitmap.data()[0] == 0xab && bitmap.data()[bitmap.byteCount() / 2] == 0xab && bitmap.data()[bitmap.byteCount() - 1] == 0xab;
}

}

TEST(SparePixels, AFreedLargeBitmapsBufferIsReusedForTheNextOfItsSizeToBeOverwritten)
{
    emptyTheSpare();
    {
        auto bitmap = Bitmap::allocateForOverwrite(largeWidth, largeHeight);
        ASSERT_TRUE(bitmap);
        mark(*bitmap);
    }
    // The first bitmap has to be gone by now: its buffer is given back when the block above ends.
    auto next = Bitmap::allocateForOverwrite(largeWidth, largeHeight);
    ASSERT_TRUE(next);
    EXPECT_TRUE(marked(*next));
}

TEST(SparePixels, ABufferStillHeldOrOfAnotherSizeIsNotReused)
{
    emptyTheSpare();
    auto held = Bitmap::allocateForOverwrite(largeWidth, largeHeight);
    ASSERT_TRUE(held);
    mark(*held);
    auto other = Bitmap::allocateForOverwrite(largeWidth, largeHeight);
    ASSERT_TRUE(other);
    EXPECT_FALSE(marked(*other));

    // Marked before it is freed, so that a wrong reuse would show in the next bitmap. That one
    // needs a single row more, 16384 bytes.
    mark(*other);
    other.reset();
    auto taller = Bitmap::allocateForOverwrite(largeWidth, largeHeight + 1);
    ASSERT_TRUE(taller);
    EXPECT_FALSE(marked(*taller));
    EXPECT_TRUE(marked(*held));
}

TEST(SparePixels, AZeroedBitmapStartsTransparentBlackAfterALargeOneWasFreed)
{
    emptyTheSpare();
    {
        auto bitmap = Bitmap::allocateForOverwrite(largeWidth, largeHeight);
        ASSERT_TRUE(bitmap);
        mark(*bitmap);
    }
    auto zeroed = Bitmap::allocate(largeWidth, largeHeight);
    ASSERT_TRUE(zeroed);
    // All bytes are tested, as leftovers could be anywhere and not just at the marks.
    EXPECT_TRUE(std::all_of(zeroed->data(), zeroed->data() + zeroed->byteCount(), [](uint8_t byte) { return byte == 0; }));
}

TEST(SparePixels, SmallBuffersAreNotKept)
{
    emptyTheSpare();
    // 1024 bytes is far below the 33554432 from which buffers are kept, so taking the same size
    // must find nothing.
    SparePixels::giveBack(std::unique_ptr<uint8_t[]>(new uint8_t[1024]), 1024);
    EXPECT_FALSE(SparePixels::take(1024));
}
