// UIImage(ImageEffects): the blur, its presets and its errors, against a
// naive reference written here.
#include "ImagingTestSupport.h"

#include "library/imaging/ImageEffects.h"
#include "library/imaging/SaturationMatrix.h"
#include "library/imaging/WallpaperBlur.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <cmath>
#include <vector>

using namespace platform;
using namespace tessaline::imaging;
using namespace imaging_tests;

namespace {

// Checks the blur step by step. Slow floating-point helpers recompute the box passes from the
// input, and then saturation, tint and mask are each judged against the library's own result for a
// simpler call. The presets are compared with the general call given their parameters, so those
// tests prove the parameters and not the blur itself. The wallpaper test stands apart: it defines
// runtime classes that remain afterwards, so its checks depend on their order within the one test.
class ImageEffectsTest : public ImagingTest { };

// A busy opaque pattern: a box of the wrong size or a missing pass shows.
Ref<Image> busyImage(uint32_t width, uint32_t height, double scale)
{
    return imageFromPixels(width, height, scale, [](uint32_t x, uint32_t y) -> PremultipliedRgba {
        uint32_t noise = (x * 73856093u) ^ (y * 19349663u);
        // Red climbs over twelve columns and then wraps, since the cast keeps the low eight bits:
        // x = 12 gives 255, x = 13 gives 276 and so 20. Blue is a board of 3 × 3 squares. The
        // pixels depend on position alone, so two calls with the same size give equal images.
        return { uint8_t((x * 255) / 12), uint8_t((noise >> 3) & 0xff), uint8_t(((x / 3 + y / 3) % 2) * 255), 255 };
    });
}

using Channels = std::vector<double>; // width × height × 4

Channels channelsOf(const Image& image)
{
    // The helpers index the result as (y × width + x) × 4 + channel, which needs rows packed
    // without padding.
    const Bitmap& bitmap = *image.bitmap();
    return Channels(bitmap.data(), bitmap.data() + bitmap.byteCount());
}

// One box pass: each channel the rounded mean of the d × d window, edge
// pixels repeated.
Channels boxMean(const Channels& in, int width, int height, int d)
{
    Channels out(in.size());
    // d must be odd. For 7 the reach is 3 and the window holds 7 × 7 samples, matching the
    // divisor; an even d would sum d + 1 samples a side and still divide by d × d.
    int r = d / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int dy = -r; dy <= r; ++dy) {
                    for (int dx = -r; dx <= r; ++dx) {
                        // At x = 0 with d = 7 the offsets −3 to 0 all read column 0, so it counts
                        // four times.
                        int sx = std::clamp(x + dx, 0, width - 1);
                        int sy = std::clamp(y + dy, 0, height - 1);
                        sum += in[(sy * width + sx) * 4 + c];
                    }
                }
                // Rounding after each pass, not only at the end, follows a blur that stores whole
                // levels between passes.
                out[(y * width + x) * 4 + c] = std::round(sum / (d * d));
            }
        }
    }
    return out;
}

Channels matrixApplied(const Channels& in, const ColourMatrix& matrix)
{
    Channels out(in.size());
    for (size_t p = 0; p < in.size(); p += 4) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int c = 0; c < 4; ++c)
                sum += matrix[row][c] * in[p + c];
            // Entries are in 1/256ths. Pure red under the matrix for 2.0 gives red 458 × 255 / 256
            // = 456, cut to 255, and green −54 × 255 / 256, floored to −54 and raised to 0.
            out[p + row] = std::clamp(std::floor(sum / 256), 0.0, 255.0);
        }
    }
    return out;
}

void expectNear(const Channels& actual, const Channels& expected, double tolerance)
{
    // Must come before the loop, which indexes both vectors by the first one's size. A failed
    // assertion leaves only this helper, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    double worst = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        worst = std::max(worst, std::fabs(actual[i] - expected[i]));
    EXPECT_LE(worst, tolerance);
}

bool samePixels(const Ref<Image>& a, const Ref<Image>& b)
{
    // Nil on either side is a mismatch, so two failed blurs never pass as equal. The sizes come
    // first because std::equal takes its length from a alone. Scale is not compared.
    return a && b && a->bitmap()->width() == b->bitmap()->width() && a->bitmap()->height() == b->bitmap()->height()
        && std::equal(a->bitmap()->data(), a->bitmap()->data() + a->bitmap()->byteCount(), b->bitmap()->data());
}

TEST_F(ImageEffectsTest, InvalidInputIsLoggedAndAnswersNil)
{
    auto tooNarrow = solidImage(1, 2, { 255, 255, 255, 255 }, 2); // 0.5 × 1 points
    auto noBitmap = Image::withoutBitmap({ 10, 10 }, 1);
    auto fine = solidImage(4, 4, { 10, 20, 30, 255 });
    auto zeroHeight = Image::withoutBitmap({ 10, 0 }, 1);
    // The zero-height image has no bitmap either, yet the size line is expected: size is checked
    // before backing.
    struct Case {
        Ref<Image> image;
        Ref<Image> mask;
        std::string line;
    } cases[] = {
        { tooNarrow, nullptr, "*** error: invalid size: (0.50 x 1.00). Both dimensions must be >= 1: " + tooNarrow->description() },
        { zeroHeight, nullptr, "*** error: invalid size: (10.00 x 0.00). Both dimensions must be >= 1: " + zeroHeight->description() },
        { noBitmap, nullptr, "*** error: image must be backed by a CGImage: " + noBitmap->description() },
        { fine, noBitmap, "*** error: maskImage must be backed by a CGImage: " + noBitmap->description() },
    };
    // The log keeps its earlier lines, so the expected text grows with it; comparing the whole
    // shows that each call adds exactly one line.
    std::string expected;
    for (auto& c : cases) {
        EXPECT_FALSE(applyBlurWithRadius(c.image, 15, Color::white(), 2, c.mask));
        expected += c.line + "\n";
        EXPECT_EQ(systemLog(), expected);
    }
    EXPECT_FALSE(send<Id>(tooNarrow, "applyLightEffect"));
}

TEST_F(ImageEffectsTest, BoxSizesPerRadiusAndScale)
{
    // The rows agree with floor(radius × scale × 1.88 + 0.5), raised to the next odd number if
    // even: 15 at 1 gives 28 and so 29, 20 at 2 gives 75 and stays. The huge radius stops at the
    // largest signed 32-bit value, which is odd too.
    struct Case {
        double radius;
        double scale;
        uint32_t box;
    } cases[] = { { 15, 1, 29 }, { 15, 2, 57 }, { 20, 1, 39 }, { 20, 2, 75 }, { 10, 1, 19 }, { 10, 2, 39 }, { 3, 1, 7 }, { 1e300, 2, 2147483647 } };
    for (auto& c : cases)
        EXPECT_EQ(blurBoxSize(c.radius, c.scale), c.box) << c.radius << " at " << c.scale;
}

TEST_F(ImageEffectsTest, SaturationMatrixIsRoundedFixedPoint)
{
    ColourMatrix two = saturationMatrix(2.0);
    // With weight w and saturation s, the diagonal is w + (1 − w) × s and the rest of a column w ×
    // (1 − s), times 256. Red: 0.2126 + 0.7874 × 2 = 1.7874, so 458. Each colour row adds up to
    // 257, and floor(257 × v / 256) is v for a byte, so greys keep their level.
    ColourMatrix expected = { { { 458, -183, -18, 0 }, { -54, 329, -18, 0 }, { -54, -183, 494, 0 }, { 0, 0, 0, 256 } } };
    EXPECT_EQ(two, expected);
    // At 1 the matrix is (all but) the identity: 0.2126 + 0.7873 rounds to 256.
    ColourMatrix identity = { { { 256, 0, 0, 0 }, { 0, 256, 0, 0 }, { 0, 0, 256, 0 }, { 0, 0, 0, 256 } } };
    EXPECT_EQ(saturationMatrix(1.0), identity);
}

TEST_F(ImageEffectsTest, BlurMatchesTheNaiveReference)
{
    // At scale 1 the result has the input's 12 × 10 pixels and can be compared byte for byte.
    setDeviceScale(1);
    auto image = busyImage(12, 10, 1);
    int d = int(blurBoxSize(3, 1));
    Channels reference = channelsOf(*image);
    for (int pass = 0; pass < 3; ++pass)
        reference = boxMean(reference, 12, 10, d);

    // Saturation exactly 1: the plain blur, drawn over an opaque receiver.
    // Each pass may round one level away from the exact mean.
    auto plain = applyBlurWithRadius(image, 3, nullptr, 1.0, nullptr);
    ASSERT_TRUE(plain);
    expectNear(channelsOf(*plain), reference, 3);

    // The matrix applies to that same blur.
    auto saturated = applyBlurWithRadius(image, 3, nullptr, 2.0, nullptr);
    ASSERT_TRUE(saturated);
    expectNear(channelsOf(*saturated), matrixApplied(channelsOf(*plain), saturationMatrix(2.0)), 1);

    // The tint goes over everything, source-over.
    auto tint = Color::rgba(0.2, 0.4, 1.0, 0.25);
    auto tinted = applyBlurWithRadius(image, 3, tint, 2.0, nullptr);
    Channels over = channelsOf(*saturated);
    // The tint as unpremultiplied bytes, with alpha last. Over opaque pixels source-over is 0.75 ×
    // below + 0.25 × tint: a red of 100 becomes 75 + 12.75, rounded to 88, and alpha stays 255.
    const double tintBytes[4] = { 0.2 * 255, 0.4 * 255, 255, 255 };
    for (size_t i = 0; i < over.size(); ++i)
        over[i] = std::round(over[i] * 0.75 + tintBytes[i % 4] * 0.25);
    expectNear(channelsOf(*tinted), over, 1);
}

TEST_F(ImageEffectsTest, RadiusZeroIsTheReceiverUnderTheTint)
{
    auto image = busyImage(8, 8, 2);
    auto tint = Color::grey(0, 0.5);
    // Saturation 2.0 is passed on purpose with radius 0: the expected pixels are the receiver's
    // own, unsaturated, under the tint.
    auto result = applyBlurWithRadius(image, 0, tint, 2.0, nullptr);
    ASSERT_TRUE(result);
    Channels expected = channelsOf(*image);
    // Black at half alpha halves the colour channels. Every fourth byte is alpha and stays full.
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = i % 4 == 3 ? 255 : expected[i] * 0.5;
    expectNear(channelsOf(*result), expected, 1);
}

TEST_F(ImageEffectsTest, PatternTintIsDrawnOverTheResult)
{
    auto image = busyImage(8, 8, 2);
    // An opaque pattern hides all that lies below, so a pixel that is not pure red shows a gap in
    // the tiling or a tint left out.
    auto opaqueRed = Color::pattern(solidImage(2, 2, { 255, 0, 0, 255 }));
    auto result = applyBlurWithRadius(image, 3, opaqueRed, 2.0, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), image->size());
    for (auto [x, y] : { std::pair { 0u, 0u }, { 5u, 3u }, { 7u, 7u } })
        EXPECT_EQ(pixelAt(*result, x, y), (PremultipliedRgba { 255, 0, 0, 255 }));
}

TEST_F(ImageEffectsTest, MaskClipsTheBlurredLayer)
{
    setDeviceScale(1);
    auto image = busyImage(12, 10, 1);
    // Both halves are black, so only the mask's alpha can tell them apart: 255 lets the blurred
    // layer through, 0 leaves the receiver.
    auto mask = imageFromPixels(12, 10, 1, [](uint32_t x, uint32_t) -> PremultipliedRgba { return x < 6 ? PremultipliedRgba { 0, 0, 0, 255 } : PremultipliedRgba { 0, 0, 0, 0 }; });
    auto blurred = applyBlurWithRadius(image, 3, nullptr, 1.0, nullptr);
    auto masked = applyBlurWithRadius(image, 3, nullptr, 1.0, mask);
    ASSERT_TRUE(masked);
    // Columns 2 and 9 lie well to either side of the mask's edge at 6.
    for (uint32_t y = 0; y < 10; ++y) {
        EXPECT_EQ(pixelAt(*masked, 2, y), pixelAt(*blurred, 2, y));
        EXPECT_EQ(pixelAt(*masked, 9, y), pixelAt(*image, 9, y));
    }
}

TEST_F(ImageEffectsTest, PresetsAreTheBlurWithTheirParameters)
{
    auto image = busyImage(40, 30, 1);
    // Go by the rows and not by the names: musicDarkBlurredImage has the values of
    // applyLightEffect, and musicLightBlurredImage those of applyDarkEffect.
    struct Case {
        const char* selector;
        Ref<Image> (*preset)(const Ref<Image>&);
        double radius;
        Ref<Color> tint;
        double saturation;
    } cases[] = {
        { "applyLightEffect", applyLightEffect, 15, Color::grey(1.0, 0.25), 2.0 },
        { "applyDarkEffect", applyDarkEffect, 15, Color::grey(0.11, 0.45), 2.5 },
        { "applyExtraLightEffect", applyExtraLightEffect, 20, Color::grey(0.97, 0.82), 1.8 },
        { "musicDarkBlurredImage", musicDarkBlurredImage, 15, Color::grey(1.0, 0.25), 2.0 },
        { "musicLightBlurredImage", musicLightBlurredImage, 15, Color::grey(0.11, 0.45), 2.5 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.selector);
        auto expected = applyBlurWithRadius(image, c.radius, c.tint, c.saturation, nullptr);
        EXPECT_TRUE(samePixels(c.preset(image), expected));
        EXPECT_TRUE(samePixels(cast<Image>(send<Id>(image, c.selector)), expected));
    }
}

TEST_F(ImageEffectsTest, TintEffectUsesTheColourAtAlphaPointSix)
{
    auto image = busyImage(20, 20, 1);
    // The given alpha is replaced, not multiplied: 0.2 becomes 0.6, not 0.12.
    struct Case {
        Ref<Color> given;
        Ref<Color> used;
    } cases[] = {
        { Color::grey(0.3, 1), Color::grey(0.3, 0.6) },
        { Color::rgba(0.9, 0.2, 0.1, 0.2), Color::rgba(0.9, 0.2, 0.1, 0.6) },
    };
    for (auto& c : cases) {
        auto expected = applyBlurWithRadius(image, 10, c.used, -1.0, nullptr);
        EXPECT_TRUE(samePixels(applyTintEffectWithColor(image, c.given), expected)) << c.given->description();
        EXPECT_TRUE(samePixels(cast<Image>(send<Id>(image, "applyTintEffectWithColor:", c.given)), expected));
    }
}

TEST_F(ImageEffectsTest, ResultsAreAtTheDeviceScale)
{
    for (double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        // ASSERT_TRUE returns from the enclosing function. Inside the lambda it ends only this
        // scale, and the loop goes on to the next.
        [&] {
            setDeviceScale(scale);
            auto result = applyLightEffect(busyImage(30, 20, 1));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->size(), (Size { 30, 20 }));
            EXPECT_EQ(result->scale(), scale);
            // The input is 30 pixels wide at scale 1. At device scale 2 the result has 60 pixels
            // but still measures 30 points.
            EXPECT_EQ(result->bitmap()->width(), uint32_t(30 * scale));
        }();
    }
}

// The host's classes are defined here, after the first check: a class once
// defined stays for the life of the process.
TEST_F(ImageEffectsTest, WallpaperBlurIsTheHostsOwnWhereItExists)
{
    auto artwork = busyImage(10, 10, 1);
    EXPECT_FALSE(SBblurredImage(artwork));
    EXPECT_FALSE(send<Id>(artwork, "SBblurredImage"));

    // The variant starts at −1 so that the 0 checked below can only come from a call.
    struct Calls {
        Id imageShown;
        long variant = -1;
        int removed = 0;
        long style = 0;
        Id source;
    };
    // Static because the methods below capture nothing and stay installed after the test returns.
    static Calls calls;
    static Ref<Image> hostBlur = busyImage(4, 4, 1);
    Class* viewClass = Class::define("TestWallpaperView", rootClass());
    viewClass->setMethod("removeFromSuperview", method<void(Id)>([](Id) { ++calls.removed; }));
    Class* controllerClass = Class::define("SBWallpaperController", rootClass());
    controllerClass->metaclass()->setMethod("sharedInstance", method<Id(Id)>([](Id) {
        // One shared instance for the whole process, made at the first call.
        static Id shared = objc_getClass("SBWallpaperController")->createInstance();
        return shared;
    }));
    // Only the variant form, as on the systems that lack the other.
    controllerClass->setMethod("_newWallpaperViewForProcedural:orImage:forVariant:", method<Id(Id, Id, Id, long)>([](Id, Id procedural, Id image, long variant) {
        EXPECT_FALSE(procedural);
        calls.imageShown = image;
        calls.variant = variant;
        return objc_getClass("TestWallpaperView")->createInstance();
    }));
    Class* fakeBlurClass = Class::define("_SBFakeBlurView", rootClass());
    // The style arrives by pointer and is read during the call, so only its value is kept.
    fakeBlurClass->metaclass()->setMethod("_imageForStyle:withSource:", method<Id(Id, long*, Id)>([](Id, long* style, Id source) {
        calls.style = *style;
        calls.source = source;
        return Id(hostBlur);
    }));

    EXPECT_EQ(SBblurredImage(artwork), hostBlur);
    EXPECT_EQ(calls.imageShown, Id(artwork));
    EXPECT_EQ(calls.variant, 0);
    EXPECT_EQ(calls.removed, 1);
    EXPECT_EQ(calls.style, 4);
    EXPECT_EQ(calls.source, _wallpaperView);
    // Taken before the second call, which puts a new view into the global.
    Id firstView = _wallpaperView;
    EXPECT_EQ(send<Id>(artwork, "SBblurredImage"), Id(hostBlur));
    EXPECT_FALSE(_wallpaperView == firstView) << "each call keeps the view it made";
}

}
