// PCCountedColor's order and UIColor(DarkAddition), at their thresholds.
#include "library/imaging/CountedColor.h"
#include "library/imaging/DarkAddition.h"
#include "platform/runtime/Message.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace tessaline::imaging;

namespace {

// Pins the order of counted colours and the limits of the colour predicates with values on and
// just beside each limit, so that a changed constant or a strict comparison made loose fails a
// row. Tables of cases drive the C++ functions directly, and some calls go through send as well,
// which holds the runtime selectors to the same answers. The tests share nothing but this helper
// and can run in any order.
Ref<Color> rgb(double red, double green, double blue, double alpha = 1)
{
    return Color::rgba(red, green, blue, alpha);
}

TEST(CountedColor, CompareOrdersLargestCountFirst)
{
    // The last row guards the unsigned range: UINT64_MAX − 0 read as a signed difference is −1,
    // which would put the smaller count first.
    struct Case {
        uint64_t own;
        uint64_t other;
        long expected;
    } cases[] = { { 5, 3, -1 }, { 3, 5, 1 }, { 4, 4, 0 }, { 0, UINT64_MAX, 1 } };
    for (auto& c : cases) {
        // The colours differ in each pair, yet 4 against 4 compares as 0: the count alone decides.
        auto a = CountedColor::make(Color::white(), c.own);
        auto b = CountedColor::make(Color::black(), c.other);
        EXPECT_EQ(a->compare(b), c.expected) << c.own << " vs " << c.other;
        EXPECT_EQ(send<long>(a, "compare:", b), c.expected);
    }
    EXPECT_EQ(CountedColor::make(Color::white(), 1)->compare(Color::white()), -1) << "anything else sorts after";
}

TEST(CountedColor, IsARuntimeClassWithItsProperties)
{
    // Built by selector instead of make, so the class must be registered under this name and
    // answer both getters.
    Id counted = send<Id>(send<Id>(objc_getClass("PCCountedColor"), "alloc"), "initWithColor:count:", Color::white(), 7L);
    EXPECT_EQ(send<long>(counted, "count"), 7);
    EXPECT_TRUE(colorsEqual(cast<Color>(send<Id>(counted, "color")), Color::white()));
}

TEST(DarkAddition, IsDarkColorBelowHalfLuminance)
{
    // The weights apply to the components as stored. Were they linearised first, grey 0.5 would
    // come to about 0.21 and read as dark. The green rows straddle the limit at 0.493488 and
    // 0.50064.
    struct Case {
        Ref<Color> colour;
        bool dark;
    } cases[] = {
        { Color::grey(0.5, 1), false }, // luminance exactly 0.5 is light
        { Color::grey(0.4999, 1), true },
        { rgb(0, 0.69, 0), true },      // 0.7152 × 0.69 < 0.5
        { rgb(0, 0.7, 0), false },
        { rgb(1, 0, 1, 0), true },      // alpha plays no part: 0.2848
        { Color::black(), true },
        { Color::white(), false },
    };
    for (auto& c : cases)
        EXPECT_EQ(pc_isDarkColor(c.colour), c.dark) << c.colour->description();
    EXPECT_EQ(send<bool>(Color::grey(0.5, 1), "pc_isDarkColor"), false);
}

TEST(DarkAddition, IsBlackOrWhiteStrictlyBeyondTheBounds)
{
    // The bounds 0.91 and 0.09 are themselves outside, and one channel short of the bound is
    // enough to fail, as the 0.5 and 0.2 rows show.
    struct Case {
        Ref<Color> colour;
        bool blackOrWhite;
    } cases[] = {
        { Color::grey(0.9375, 1), true }, // a white pixel's bucket
        { Color::grey(0.875, 1), false }, // a 14/16 bucket
        { Color::grey(0.91, 1), false },
        { Color::grey(0.9100001, 0), true }, // alpha is not looked at
        { Color::grey(0.09, 1), false },
        { Color::grey(0.0899999, 1), true },
        { rgb(0.95, 0.95, 0.5), false },
        { rgb(0.05, 0.05, 0.2), false },
        { nullptr, false },
    };
    for (auto& c : cases)
        EXPECT_EQ(pc_isBlackOrWhite(c.colour), c.blackOrWhite) << (c.colour ? c.colour->description() : "nil");
}

TEST(DarkAddition, IsDistinctNeedsMoreThanPointFourAndNotTwoGreys)
{
    // One channel more than 0.4 apart is enough: 0.9 − 0.49 = 0.41 passes on red alone. The grey
    // rule comes on top: 0.5, 0.52, 0.51 is far from black but spreads only 0.02, while a spread
    // of 0.04 is no longer grey.
    struct Case {
        Ref<Color> a;
        Ref<Color> b;
        bool distinct;
    } cases[] = {
        { rgb(0.9, 0, 0), rgb(0.5, 0, 0), false },  // exactly 0.4 apart
        { rgb(0.9, 0, 0), rgb(0.49, 0, 0), true },
        { rgb(0.2, 0.3, 0.1, 1), rgb(0.2, 0.3, 0.1, 0.5), true }, // alpha counts
        { Color::white(), Color::black(), false },                // both grey
        { Color::grey(0.25, 1), Color::grey(0.75, 1), false },
        { rgb(0.5, 0.52, 0.51), Color::black(), false },          // within 0.03 is grey
        { rgb(0.5, 0.54, 0.5), Color::black(), true },
        { rgb(0, 0, 0.5), rgb(0, 0.5, 0), true },
    };
    for (auto& c : cases) {
        EXPECT_EQ(pc_isDistinct(c.a, c.b), c.distinct) << c.a->description() << " / " << c.b->description();
        // The answer must not depend on which colour is the receiver.
        EXPECT_EQ(pc_isDistinct(c.b, c.a), c.distinct);
    }
}

TEST(DarkAddition, IsContrastingColorAboveRatioOnePointEight)
{
    // Luminance 0.04000000000000001 against black gives a ratio of exactly 1.8.
    double exact = 0.04000000000000001;
    // The ratio is (lighter + 0.05) / (darker + 0.05): 0.09 / 0.05 = 1.8 fails, 0.0901 / 0.05 =
    // 1.802 passes. Nil beside white contrasts from either side.
    struct Case {
        Ref<Color> a;
        Ref<Color> b;
        bool contrasting;
    } cases[] = {
        { Color::grey(exact, 1), Color::black(), false },
        { Color::black(), Color::grey(exact, 1), false },
        { Color::grey(0.0401, 1), Color::black(), true },
        { rgb(0.3, 0.6, 0.1), rgb(0.3, 0.6, 0.1), false }, // with itself: ratio 1
        { Color::white(), Color::black(), true },
        { Color::white(), nullptr, true },
        { nullptr, Color::white(), true },
    };
    for (auto& c : cases)
        EXPECT_EQ(pc_isContrastingColor(c.a, c.b), c.contrasting);
}

TEST(DarkAddition, MinimumSaturationReturnsTheReceiver)
{
    // Its own saturation is (0.6 − 0.2) / 0.6, about 0.67, so 1.0 lies above it and the same
    // object still comes back.
    auto colour = rgb(0.2, 0.4, 0.6);
    for (double minimum : { 0.0, 0.5, 1.0, -3.0 })
        EXPECT_EQ(pc_colorWithMinimumSaturation(colour, minimum), colour);
    EXPECT_EQ(send<Id>(colour, "pc_colorWithMinimumSaturation:", 0.9), Id(colour));
}

}
