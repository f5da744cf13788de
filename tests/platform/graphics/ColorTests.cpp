/*
 * Checks how colours convert between RGB and HSB, when two of them count as equal, and how they
 * describe themselves. A table of matching RGB and HSB values drives one parameterised test, while
 * the remaining tests build their own colours and share no state. The getters return a bool and
 * write through reference arguments, so a conversion's result is asserted before its components
 * are read. The last test repeats part of this through runtime selectors and compares the outcome
 * with colours made directly.
 */
#include "support/Pixels.h"

#include "platform/foundation/String.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Message.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// One colour in both forms. The hue is a fraction of a full turn, not degrees, so 225 degrees is
// written 225.0 / 360.
struct HSBCase {
    double red, green, blue;
    double hue, saturation, brightness;
};

class ColorHSB : public testing::TestWithParam<HSBCase> { };

TEST_P(ColorHSB, ConvertsBothWays)
{
    const auto& c = GetParam();
    double h, s, b, a;
    ASSERT_TRUE(Color::rgba(c.red, c.green, c.blue, 0.25)->getHSBA(h, s, b, a));
    EXPECT_NEAR(c.hue, h, 1e-12);
    EXPECT_NEAR(c.saturation, s, 1e-12);
    EXPECT_NEAR(c.brightness, b, 1e-12);
    // Alpha takes no part in the conversion, so it must come back exactly; the computed components
    // are allowed rounding error.
    EXPECT_EQ(0.25, a);

    double r, g, bl;
    ASSERT_TRUE(Color::hsba(c.hue, c.saturation, c.brightness, 0.25)->getRGBA(r, g, bl, a));
    EXPECT_NEAR(c.red, r, 1e-12);
    EXPECT_NEAR(c.green, g, 1e-12);
    EXPECT_NEAR(c.blue, bl, 1e-12);
    EXPECT_EQ(0.25, a);
}

// For 0.8, 0.4, 0.2 the largest component is the brightness, the saturation is (0.8 - 0.2) / 0.8 =
// 0.75, and the hue is (0.4 - 0.2) / 0.6 of a sixth of a turn, which is 20 degrees. Grey and black
// have no hue of their own and are expected to give 0.
INSTANTIATE_TEST_SUITE_P(Colours, ColorHSB,
    testing::Values(
        HSBCase { 1, 0, 0, 0, 1, 1 },
        HSBCase { 0, 1, 0, 1.0 / 3, 1, 1 },
        HSBCase { 0, 0, 1, 2.0 / 3, 1, 1 },
        HSBCase { 1, 1, 0, 1.0 / 6, 1, 1 },
        HSBCase { 1, 0, 1, 5.0 / 6, 1, 1 },
        HSBCase { 0.5, 0.5, 0.5, 0, 0, 0.5 },
        HSBCase { 0, 0, 0, 0, 0, 0 },
        HSBCase { 0.8, 0.4, 0.2, 20.0 / 360, 0.75, 0.8 },
        HSBCase { 0.2, 0.3, 0.6, 225.0 / 360, 2.0 / 3, 0.6 }));

TEST(ColorTest, HueWrapsAndGreyReadsAsRGB)
{
    double r, g, b, a;
    ASSERT_TRUE(Color::hsba(1, 1, 1, 1)->getRGBA(r, g, b, a));
    EXPECT_EQ(1, r);
    EXPECT_EQ(0, g);
    EXPECT_EQ(0, b);

    auto grey = Color::grey(0.3, 0.6);
    ASSERT_TRUE(grey->getRGBA(r, g, b, a));
    EXPECT_EQ(0.3, r);
    EXPECT_EQ(0.3, g);
    EXPECT_EQ(0.3, b);
    EXPECT_EQ(0.6, a);
    double w;
    EXPECT_TRUE(grey->getWhite(w, a));
    EXPECT_EQ(0.3, w);
    // Equal components do not make an RGB colour grey: the white value is refused because of the
    // colour's space.
    EXPECT_FALSE(Color::rgba(0.3, 0.3, 0.3, 0.6)->getWhite(w, a));
    double h, s, v;
    ASSERT_TRUE(grey->getHSBA(h, s, v, a));
    EXPECT_EQ(0, s);
    EXPECT_EQ(0.3, v);

    // A pattern has no components to read, and without an image there is no pattern at all.
    auto pattern = Color::pattern(Image::withBitmap(testing_support::filledBitmap(1, 1, { 1, 2, 3, 255 }), 1));
    EXPECT_FALSE(pattern->getRGBA(r, g, b, a));
    EXPECT_FALSE(pattern->getHSBA(h, s, v, a));
    EXPECT_FALSE(Color::pattern(nullptr));
}

TEST(ColorTest, EqualityNeedsTheSameKindAndComponents)
{
    EXPECT_TRUE(Color::white()->isEqual(*Color::grey(1, 1)));
    EXPECT_TRUE(Color::rgba(0.1, 0.2, 0.3, 0.4)->isEqual(*Color::rgba(0.1, 0.2, 0.3, 0.4)));
    EXPECT_FALSE(Color::white()->isEqual(*Color::rgba(1, 1, 1, 1)));
    EXPECT_FALSE(Color::rgba(0.1, 0.2, 0.3, 0.4)->isEqual(*Color::rgba(0.1, 0.2, 0.3, 0.41)));
    EXPECT_FALSE(Color::black()->isEqual(*Color::clear()));
    EXPECT_TRUE(Color::rgba(1, 0, 0, 1)->withAlpha(0.5)->isEqual(*Color::rgba(1, 0, 0, 0.5)));
    EXPECT_EQ(Color::Space::Grey, Color::white()->withAlpha(0.5)->space());

    auto bitmap = testing_support::filledBitmap(2, 2, { 9, 9, 9, 255 });
    auto image = Image::withBitmap(bitmap, 1);
    // Both images share one bitmap, yet their patterns must differ: equal pixels are not enough.
    auto twin = Image::withBitmap(bitmap, 1);
    EXPECT_TRUE(Color::pattern(image)->isEqual(*Color::pattern(image)));
    EXPECT_FALSE(Color::pattern(image)->isEqual(*Color::pattern(twin)));

    EXPECT_TRUE(colorsEqual(nullptr, nullptr));
    EXPECT_FALSE(colorsEqual(Color::white(), nullptr));
    EXPECT_TRUE(colorsEqual(Color::white(), Color::white()));
}

TEST(ColorTest, DescriptionsAndRuntimeSelectors)
{
    EXPECT_EQ("UIDeviceRGBColorSpace 1 0 0 1", Color::rgba(1, 0, 0, 1)->description());
    EXPECT_EQ("UIDeviceWhiteColorSpace 0.5 1", Color::grey(0.5, 1)->description());

    Class* colorClass = objc_getClass("UIColor");
    ASSERT_TRUE(colorClass);
    Id red = send<Id>(colorClass, "colorWithRed:green:blue:alpha:", 1.0, 0.0, 0.0, 1.0);
    EXPECT_EQ("UIDeviceRGBColorSpace 1 0 0 1", red->description());
    EXPECT_TRUE(send<bool>(red, "isEqual:", Color::rgba(1, 0, 0, 1)));
    // An object of another class must compare unequal, not be read as a colour.
    EXPECT_FALSE(send<bool>(red, "isEqual:", String::make("red")));
    Id halfRed = send<Id>(red, "colorWithAlphaComponent:", 0.5);
    EXPECT_EQ("UIDeviceRGBColorSpace 1 0 0 0.5", halfRed->description());
    EXPECT_TRUE(send<bool>(send<Id>(colorClass, "colorWithWhite:alpha:", 1.0, 1.0), "isEqual:", send<Id>(colorClass, "whiteColor")));
    EXPECT_TRUE(colorsEqual(cast<Color>(send<Id>(colorClass, "blackColor")), Color::black()));
    EXPECT_TRUE(colorsEqual(cast<Color>(send<Id>(colorClass, "clearColor")), Color::clear()));
    EXPECT_TRUE(cast<Color>(send<Id>(colorClass, "new")));
}

}
