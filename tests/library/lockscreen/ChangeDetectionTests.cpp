// The change test on its own: what counts as the same artwork, and that the
// encoding kept for the current artwork is never one of another image.
#include "library/lockscreen/ArtworkChangeDetection.h"
#include "library/lockscreen/LockScreenGlobals.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

using namespace platform;
using tessaline::lockscreen::encodesLikeCurrentArtwork;
using tessaline::lockscreen::isCurrentArtworksData;
using tessaline::lockscreen::rememberArtworkData;

namespace {

// A 64 × 64 opaque image: a horizontal ramp of `base`, plus `bump` added to
// the one pixel at (40, 40).
Ref<Image> ramp(uint8_t base, uint8_t bump = 0)
{
    auto bitmap = Bitmap::allocate(64, 64);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            uint8_t* p = bitmap->row(y) + x * 4;
            uint8_t value = uint8_t(base + x);
            p[0] = value;
            p[1] = uint8_t(255 - value);
            p[2] = base;
            p[3] = 255;
        }
    }
    bitmap->row(40)[40 * 4] = uint8_t(bitmap->row(40)[40 * 4] + bump);
    return Image::withBitmap(bitmap, 1);
}

class ChangeDetection : public testing::Test {
protected:
    ~ChangeDetection() override { currentArtwork = nullptr; }
};

}

TEST_F(ChangeDetection, ComparesTheEncodingsNotThePixels)
{
    struct Case {
        const char* what;
        Ref<Image> current;
        Ref<Image> candidate;
        bool same;
    };
    const Case cases[] = {
        { "nothing against nothing", nullptr, nullptr, false },
        { "no artwork against artwork", ramp(10), nullptr, false },
        { "artwork against none", nullptr, ramp(10), false },
        { "equal pixels, another image", ramp(10), ramp(10), true },
        { "one pixel off by one, lost at quality 0.01", ramp(10), ramp(10, 1), true },
        { "another picture", ramp(10), ramp(120), false },
        { "an image without pixels", ramp(10), Image::withoutBitmap({ 64, 64 }, 1), false },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        currentArtwork = test.current;
        EXPECT_EQ(encodesLikeCurrentArtwork(test.candidate), test.same);
    }
}

TEST_F(ChangeDetection, TheKeptEncodingFollowsTheCurrentArtwork)
{
    currentArtwork = ramp(10);
    Ref<Image> next = ramp(120);
    EXPECT_FALSE(encodesLikeCurrentArtwork(next));
    // The candidate became current (as the apply step makes it): it is
    // compared by its own encoding, kept from its arrival.
    currentArtwork = next;
    EXPECT_TRUE(encodesLikeCurrentArtwork(ramp(120)));
    EXPECT_FALSE(encodesLikeCurrentArtwork(ramp(10)));

    // Anything else that becomes current (a placeholder, Convergence's path,
    // outside code) is never compared through an encoding kept for another
    // image.
    currentArtwork = ramp(200);
    EXPECT_FALSE(encodesLikeCurrentArtwork(ramp(120)));
    EXPECT_TRUE(encodesLikeCurrentArtwork(ramp(200)));
    currentArtwork = nullptr;
    EXPECT_FALSE(encodesLikeCurrentArtwork(ramp(200)));
}

// The data an artwork was decoded from stands for it while it is current,
// and for no other image: once another is current (the placeholder of a
// track without artwork, Convergence's), the same data is a change again.
TEST_F(ChangeDetection, TheSameDataAsTheCurrentArtworksIsNoChangeWhileItIsCurrent)
{
    const std::vector<uint8_t> data { 1, 2, 3, 4 };
    auto artwork = ramp(10);
    rememberArtworkData(artwork, Data::make(data));
    currentArtwork = artwork;
    EXPECT_TRUE(isCurrentArtworksData(data));
    EXPECT_FALSE(isCurrentArtworksData({ 1, 2, 3, 5 })) << "other data";
    EXPECT_FALSE(isCurrentArtworksData({ 1, 2, 3 })) << "part of it";
    currentArtwork = ramp(10);
    EXPECT_FALSE(isCurrentArtworksData(data)) << "another image is current, however alike";
    currentArtwork = artwork;
    EXPECT_TRUE(isCurrentArtworksData(data)) << "current again";
    currentArtwork = nullptr;
    EXPECT_FALSE(isCurrentArtworksData(data)) << "nothing is current";
    currentArtwork = artwork;
    rememberArtworkData(nullptr, Data::make(data));
    EXPECT_FALSE(isCurrentArtworksData(data)) << "data that decoded to nothing stands for no image";
}
