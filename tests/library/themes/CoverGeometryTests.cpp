/*
 * Checks how a cover's container and its three layers are placed from a theme's metrics, an anchor
 * point and a list of offsets. The container's corner is the anchor plus the smallest layer origin
 * on each axis plus the sum of the offsets, and its size is the largest layer width and height.
 * Each layer's frame starts at its own origin less that smallest origin, so offsets do not reach
 * the layers. The lock screen tests check the list of offsets itself and its effect on the
 * container.
 */
#include "ThemeFixture.h"

#include "library/themes/CoverGeometry.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace tessaline::themes;


namespace {

// Layers left out become all-zero rectangles, and their zero origins still take part in the
// minimum. The legacy and music offsets are not set here, so tests that need them do so
// afterwards.
ThemeMetrics layers(Rect artwork, Rect back = {}, Rect overlay = {})
{
    ThemeMetrics m;
    m.artworkOriginX = artwork.x();
    m.artworkOriginY = artwork.y();
    m.artworkSizeX = artwork.width();
    m.artworkSizeY = artwork.height();
    m.backOriginX = back.x();
    m.backOriginY = back.y();
    m.backSizeX = back.width();
    m.backSizeY = back.height();
    m.overlayOriginX = overlay.x();
    m.overlayOriginY = overlay.y();
    m.overlaySizeX = overlay.width();
    m.overlaySizeY = overlay.height();
    return m;
}

}

TEST(CoverGeometry, ComposesTheContainerFromTheSmallestOriginsAndTheLargestSizes)
{
    // In the first case the smallest origins are −120 from the background and −130 from the
    // overlay, so the container starts at 160 − 120 = 40 and 284 − 130 = 154, and the artwork at
    // −100 + 120 = 20 and −100 + 130 = 30 inside it.
    struct Case {
        const char* what;
        ThemeMetrics metrics;
        Point anchor;
        CoverGeometry expected;
    } cases[] = {
        { "three offset layers",
            layers({ -100, -100, 200, 200 }, { -120, -110, 240, 260 }, { -110, -130, 220, 220 }), { 160, 284 },
            { { 40, 154, 240, 260 }, { 0, 20, 240, 260 }, { 20, 30, 200, 200 }, { 10, 0, 220, 220 } } },
        { "artwork only: the empty layers' zero origins count",
            layers({ -130, -130, 260, 260 }), { 160, 284 },
            { { 30, 154, 260, 260 }, { 130, 130, 0, 0 }, { 0, 0, 260, 260 }, { 130, 130, 0, 0 } } },
        { "positive origins: the smallest still makes the corner",
            layers({ 10, 20, 100, 50 }, { 30, 5, 80, 120 }, { 20, 20, 90, 60 }), { 0, 0 },
            { { 10, 5, 100, 120 }, { 20, 0, 80, 120 }, { 0, 15, 100, 50 }, { 10, 15, 90, 60 } } },
        { "the largest single size, not the union: the background reaches beyond",
            layers({ -50, -50, 100, 100 }, { 20, 20, 100, 100 }), { 100, 100 },
            { { 50, 50, 100, 100 }, { 70, 70, 100, 100 }, { 0, 0, 100, 100 }, { 50, 50, 0, 0 } } },
        { "no metrics: everything 0 × 0 at the anchor",
            ThemeMetrics {}, { 384, 512 },
            { { 384, 512, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } } },
    };
    for (auto& c : cases) {
        auto g = coverGeometry(c.metrics, c.anchor, {});
        EXPECT_EQ(g.container, c.expected.container) << c.what;
        EXPECT_EQ(g.background, c.expected.background) << c.what;
        EXPECT_EQ(g.artwork, c.expected.artwork) << c.what;
        EXPECT_EQ(g.overlay, c.expected.overlay) << c.what;
    }
}

TEST(CoverGeometry, AllNegativeOriginsKeepTheLayersRelativePlaces)
{
    // The smallest x and y both come from the background, −150 and −60, hence the corner 10, 224.
    // Adding the corner back cancels the subtraction: the artwork is at 60 inside the container,
    // and 10 + 60 = 160 − 90.
    auto m = layers({ -90, -40, 100, 100 }, { -150, -60, 200, 120 }, { -95, -45, 110, 110 });
    auto g = coverGeometry(m, { 160, 284 }, {});
    EXPECT_EQ(g.container.origin, (Point { 10, 224 }));
    // Each layer's place in screen space is where its metrics put it.
    struct Layer {
        Rect frame;
        double originX, originY;
    } placed[] = { { g.artwork, -90, -40 }, { g.background, -150, -60 }, { g.overlay, -95, -45 } };
    for (auto& layer : placed) {
        EXPECT_EQ(g.container.x() + layer.frame.x(), 160 + layer.originX);
        EXPECT_EQ(g.container.y() + layer.frame.y(), 284 + layer.originY);
    }
}

TEST(CoverGeometry, OffsetsMoveOnlyTheContainer)
{
    auto m = layers({ -130, -130, 260, 260 });
    CoverOffset offsets[] = { { 0, 20 }, { -10, 5 } };
    auto moved = coverGeometry(m, { 160, 240 }, offsets);
    auto plain = coverGeometry(m, { 160, 240 }, {});
    EXPECT_EQ(moved.container, plain.container.offsetBy(-10, 25));
    EXPECT_EQ(moved.artwork, plain.artwork);
    EXPECT_EQ(moved.background, plain.background);
}

TEST(CoverGeometry, SinglePrecisionMetricsStayExactInTheSums)
{
    // The artwork's y is positive, so the empty layers' 0 is the smallest and the container stays
    // at 284. The expectations go through float because the double 0.1 is a different number from
    // 0.1f.
    ThemeMetrics m = layers({ double(-12.75f), double(0.1f), 100, 100 });
    auto g = coverGeometry(m, { 160, 284 }, {});
    EXPECT_EQ(g.container.x(), 160 + double(-12.75f));
    EXPECT_EQ(g.container.y(), 284 + 0.0);
    EXPECT_EQ(g.artwork.y(), double(0.1f));
}

TEST(CoverGeometry, LockScreenOffsetsLegacyOnlyAt480ThenManual)
{
    ThemeMetrics m = layers({ -130, -130, 260, 260 });
    m.legacyOffset = 20;
    m.musicOffset = 37;
    struct Case {
        double screenHeight;
        double manualX, manualY;
        Point origin;
    } cases[] = {
        { 568, 0, 0, { 30, 154 } },
        { 480, 0, 0, { 30, 130 } },
        { 480, -10, 5, { 20, 135 } },
        { 568, -10, 5, { 20, 159 } },
        { 1024, 0, 0, { 30, 154 } },
        { 480.5, 0, 0, { 30, 154 } },
    };
    for (auto& c : cases) {
        auto offsets = lockScreenCoverOffsets(m, c.screenHeight, c.manualX, c.manualY);
        // The 1024 and 480.5 rows use 284 as well, so their 154 = 284 − 130 shows just that no
        // legacy offset was added. At 480 the sum is 240 − 130 + 20 = 130.
        Point anchor { 160, c.screenHeight == 480 ? 240.0 : 284.0 };
        auto g = coverGeometry(m, anchor, offsets);
        EXPECT_EQ(g.container.origin, c.origin) << c.screenHeight << " " << c.manualX << "," << c.manualY;
    }
}

TEST(CoverGeometry, LockScreenOffsetsComeInTheirFixedOrder)
{
    ThemeMetrics m;
    m.legacyOffset = 7;
    m.musicOffset = 11;
    auto offsets = lockScreenCoverOffsets(m, 480, -3, 4);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0].dx, 0);
    EXPECT_EQ(offsets[0].dy, 7);
    EXPECT_EQ(offsets[1].dx, -3);
    EXPECT_EQ(offsets[1].dy, 4);
    // The manual offset is listed even when it is zero, so one entry remains here, and its dy of 0
    // rather than 7 shows that the legacy offset was left out.
    auto tall = lockScreenCoverOffsets(m, 568, 0, 0);
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_EQ(tall[0].dy, 0);
}
