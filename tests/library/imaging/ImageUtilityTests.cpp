// UIImage(Scale), UIColor(epicForTehLabelz) see-through colours and
// UIImage(Trim).
#include "ImagingTestSupport.h"

#include "library/imaging/ImageScale.h"
#include "library/imaging/ImageTrim.h"
#include "library/imaging/SeeThroughColour.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <cmath>

using namespace platform;
using namespace tessaline::imaging;
using namespace imaging_tests;

namespace {

// What the see-through colour asks of an image view: its image and frame.
class TestImageView final : public Object {
public:
    // The class is defined at the first call and kept in a local static, so its name is registered
    // once however many views are made. Code under test reaches the view through the two selectors
    // alone. Both methods cast self back to this type, so they belong on no other class.
    static Class* staticClass()
    {
        static Class* cls = [] {
            Class* c = Class::define("TestImageView", rootClass());
            c->setMethod("image", method<Id(Id)>([](Id self) { return Id(cast<TestImageView>(self)->m_image); }));
            c->setMethod("frame", method<Rect(Id)>([](Id self) { return cast<TestImageView>(self)->m_frame; }));
            return c;
        }();
        return cls;
    }
    Ref<Image> m_image;
    Rect m_frame;

private:
    // Lets make reach the private constructor.
    friend class platform::Construction;
    TestImageView(Ref<Image> image, Rect frame)
        : m_image(std::move(image))
        , m_frame(frame)
    {
    }
};

class ImageUtilityTest : public ImagingTest { };

// Each pixel names its own position.
Ref<Image> positionImage(uint32_t width, uint32_t height)
{
    // Blue holds x / 256 in its high four bits and y / 256 in its low four, so positions stay
    // distinct up to 4096 pixels a side. Pixel (411, 88) is 155, 88, 16.
    return imageFromPixels(width, height, 1, [](uint32_t x, uint32_t y) -> PremultipliedRgba { return { uint8_t(x % 256), uint8_t(y % 256), uint8_t((x / 256) * 16 + y / 256), 255 }; });
}

TEST_F(ImageUtilityTest, SeeThroughColourCutsTheWorkedExample)
{
    auto image = positionImage(1000, 1000);
    auto view = make<TestImageView>(image, Rect(7, 9, 320, 568)); // its origin plays no part
    auto colour = cast<Color>(send<Id>(Color::staticClass(), "epicColorFromRect:withImageView:", Rect(10, 20, 100, 30), view));
    ASSERT_TRUE(colour);
    ASSERT_EQ(colour->space(), Color::Space::Pattern);
    const auto& pattern = colour->patternImage();
    // Image pixels per point when the square image fills the 320 × 568 view. It then shows 568
    // points wide and overhangs by (568 − 320) / 2 = 124 on each side, which turns the rect's x of
    // 10 into 134.
    double k = 1000.0 / 568;
    // With k as its scale, the pattern appears at the size the cut piece has in the view.
    EXPECT_DOUBLE_EQ(pattern->scale(), k);
    // x = k × 134 ≈ 235.9, width ≈ 176.1; y = k × 20 ≈ 35.2, height ≈ 52.8;
    // rounded outwards to whole pixels: 235..411 × 35..88.
    ASSERT_EQ(pattern->bitmap()->width(), 177u);
    ASSERT_EQ(pattern->bitmap()->height(), 54u);
    // Comparing opposite corners by position fixes both the origin and the extent of the cut.
    EXPECT_EQ(pixelAt(*pattern, 0, 0), pixelAt(*image, 235, 35));
    EXPECT_EQ(pixelAt(*pattern, 176, 53), pixelAt(*image, 411, 88));
}

TEST_F(ImageUtilityTest, SeeThroughColourFromAViewUsesItsFrame)
{
    auto image = positionImage(200, 200);
    auto imageView = make<TestImageView>(image, Rect(0, 0, 100, 100));
    // The label needs no image: only its frame is read. With 200 pixels over 100 points the factor
    // is 2, so x = 10, y = 20 and width 30 become 20, 40 and 60.
    auto label = make<TestImageView>(nullptr, Rect(10, 20, 30, 5));
    auto colour = epicColorFromView(label, imageView);
    ASSERT_EQ(colour->space(), Color::Space::Pattern);
    EXPECT_EQ(colour->patternImage()->bitmap()->width(), 60u);
    EXPECT_EQ(pixelAt(*colour->patternImage(), 0, 0), pixelAt(*image, 20, 40));
    EXPECT_TRUE(cast<Color>(send<Id>(Color::staticClass(), "epicColorFromView:withImageView:", label, imageView)));
}

TEST_F(ImageUtilityTest, NothingToCutGivesTheClearColour)
{
    auto image = positionImage(100, 100);
    auto view = make<TestImageView>(image, Rect(0, 0, 100, 100));
    // Each row breaks one condition: a rect that misses the image or has no area, an image or
    // bitmap that is absent, or a view that gives no usable ratio of pixels to points. The answer
    // is a colour even then, not nil.
    struct Case {
        const char* name;
        Rect rect;
        Id imageView;
    } cases[] = {
        { "outside", Rect(200, 0, 10, 10), view },
        { "above", Rect(0, -50, 10, 10), view },
        { "empty", Rect(10, 10, 0, 10), view },
        { "no image", Rect(0, 0, 10, 10), make<TestImageView>(nullptr, Rect(0, 0, 100, 100)) },
        { "no bitmap", Rect(0, 0, 10, 10), make<TestImageView>(Image::withoutBitmap({ 10, 10 }, 1), Rect(0, 0, 100, 100)) },
        { "view of no size", Rect(0, 0, 10, 10), make<TestImageView>(image, Rect()) },
        { "no view", Rect(0, 0, 10, 10), nullptr },
    };
    for (auto& c : cases)
        EXPECT_TRUE(colorsEqual(epicColorFromRect(c.rect, c.imageView), Color::clear())) << c.name;
}

// Opaque content over columns 10..89 and rows 20..79 of 100 × 100.
Ref<Image> framedContent(uint8_t marginAlpha)
{
    // The margins are 10 columns left and right and 20 rows above and below. Their colour is
    // black, which is valid premultiplied data for whatever alpha the caller picks.
    return imageFromPixels(100, 100, 1, [marginAlpha](uint32_t x, uint32_t y) -> PremultipliedRgba {
        bool inside = x >= 10 && x <= 89 && y >= 20 && y <= 79;
        return inside ? PremultipliedRgba { 0, 120, 0, 255 } : PremultipliedRgba { 0, 0, 0, marginAlpha };
    });
}

TEST_F(ImageUtilityTest, TrimTheWorkedExample)
{
    setDeviceScale(1);
    auto image = framedContent(0);
    EXPECT_EQ(transparencyInsetsRequiringFullOpacity(image, false), (EdgeInsets { 20, 10, 20, 10 }));
    EXPECT_EQ(send<EdgeInsets>(image, "transparencyInsetsRequiringFullOpacity:", false), (EdgeInsets { 20, 10, 20, 10 }));
    auto trimmed = cast<Image>(send<Id>(image, "imageByTrimmingTransparentPixels"));
    ASSERT_TRUE(trimmed);
    // The 80 × 60 crop, rescaled so that its height is its former width.
    EXPECT_NEAR(trimmed->size().width, 106.67, 0.005);
    // The factor is 80 / 60, so the width becomes 80 × 80 / 60 = 106.67 and the height 60 × 80 /
    // 60 = 80.
    EXPECT_EQ(trimmed->size().height, 80);
    EXPECT_EQ(pixelAt(*trimmed, 0, 0), (PremultipliedRgba { 0, 120, 0, 255 }));
    // Column 105 is the last but one: the width of 106.67 covers column 106 only in part. Opaque
    // corners show that no margin was left in or blended into the edge.
    EXPECT_EQ(pixelAt(*trimmed, 105, 79), (PremultipliedRgba { 0, 120, 0, 255 }));
}

TEST_F(ImageUtilityTest, FullOpacityFlagTrimsNearlyOpaqueMargins)
{
    setDeviceScale(1);
    // Alpha 254 is content when any visible pixel counts, and margin when only 255 does, so the
    // flag alone changes the outcome.
    auto image = framedContent(254);
    EXPECT_EQ(transparencyInsetsRequiringFullOpacity(image, true), (EdgeInsets { 20, 10, 20, 10 }));
    EXPECT_EQ(transparencyInsetsRequiringFullOpacity(image, false), EdgeInsets {});
    // Without insets the very same object comes back, not a rescaled copy.
    EXPECT_EQ(imageByTrimmingTransparentPixelsRequiringFullOpacity(image, false), image);
    auto trimmed = cast<Image>(send<Id>(image, "imageByTrimmingTransparentPixelsRequiringFullOpacity:", true));
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->size().height, 80);
}

TEST_F(ImageUtilityTest, NothingToTrimReturnsTheReceiver)
{
    // The narrow row is 3 pixels at scale 2, so 1.5 points. Fully transparent images have no
    // content to trim to and are kept whole.
    struct Case {
        const char* name;
        Ref<Image> image;
    } cases[] = {
        { "fully transparent", solidImage(20, 20, { 0, 0, 0, 0 }) },
        { "fully opaque", solidImage(20, 20, { 9, 9, 9, 255 }) },
        { "under 2 points wide", solidImage(3, 20, { 0, 0, 0, 0 }, 2) },
        { "no bitmap", Image::withoutBitmap({ 20, 20 }, 1) },
    };
    for (auto& c : cases) {
        EXPECT_EQ(imageByTrimmingTransparentPixels(c.image), c.image) << c.name;
        EXPECT_EQ(imageByTrimmingTransparentPixelsRequiringFullOpacity(c.image, true), c.image) << c.name;
    }
    // Finding no content gives zero insets, not insets that use up the whole image.
    EXPECT_EQ(transparencyInsetsRequiringFullOpacity(solidImage(20, 20, { 0, 0, 0, 0 }), false), EdgeInsets {});
}

TEST_F(ImageUtilityTest, TrimKeepsTheReceiversScale)
{
    setDeviceScale(2);
    // 40 × 40 pixels at scale 2, content in the top-left 20 × 10 pixels.
    auto image = imageFromPixels(40, 40, 2, [](uint32_t x, uint32_t y) -> PremultipliedRgba { return x < 20 && y < 10 ? PremultipliedRgba { 255, 0, 0, 255 } : PremultipliedRgba { 0, 0, 0, 0 }; });
    // The order is top, left, bottom, right, and the unit is pixels: 40 − 10 = 30 below and 40 −
    // 20 = 20 to the right, where points would give 15 and 10.
    EXPECT_EQ(transparencyInsetsRequiringFullOpacity(image, false), (EdgeInsets { 0, 0, 30, 20 }));
    auto trimmed = imageByTrimmingTransparentPixels(image);
    // The crop is 10 × 5 points; rescaled to 20 × 10 points.
    EXPECT_EQ(trimmed->size(), (Size { 20, 10 }));
    EXPECT_EQ(trimmed->scale(), 2.0);
}

TEST_F(ImageUtilityTest, ScaledToSizeIsOpaqueAtScaleTwoOnly)
{
    // 600 × 600 pixels, transparent on its left half.
    auto image = imageFromPixels(600, 600, 1, [](uint32_t x, uint32_t) -> PremultipliedRgba { return x < 300 ? PremultipliedRgba { 0, 0, 0, 0 } : PremultipliedRgba { 0, 0, 255, 255 }; });
    // Only device scale 2 draws onto an opaque ground, so the clear left half ends with alpha 255
    // there and keeps 0 at scale 1.
    struct Case {
        double deviceScale;
        uint32_t pixels;
        uint8_t leftAlpha;
    } cases[] = { { 2, 640, 255 }, { 1, 320, 0 } };
    for (auto& c : cases) {
        SCOPED_TRACE("device scale " + std::to_string(c.deviceScale));
        [&] {
            setDeviceScale(c.deviceScale);
            auto scaled = cast<Image>(send<Id>(image, "scaledToSize:", Size { 320, 320 }));
            ASSERT_TRUE(scaled);
            EXPECT_EQ(scaled->size(), (Size { 320, 320 }));
            EXPECT_EQ(scaled->scale(), c.deviceScale);
            EXPECT_EQ(scaled->bitmap()->width(), c.pixels);
            EXPECT_EQ(scaled->bitmap()->height(), c.pixels);
            EXPECT_EQ(pixelAt(*scaled, 10, 10)[3], c.leftAlpha);
            // Counted from the right edge, so the sample stays in the opaque half at both pixel
            // sizes.
            EXPECT_EQ(pixelAt(*scaled, c.pixels - 10, 10), (PremultipliedRgba { 0, 0, 255, 255 }));
        }();
    }
}

TEST_F(ImageUtilityTest, ScaledToSizeStretches)
{
    setDeviceScale(1);
    // The colour edge at column 50 of 100 lands at 25 of 50, and the samples at 10 and 40 lie to
    // either side of it.
    auto image = imageFromPixels(100, 50, 1, [](uint32_t x, uint32_t) -> PremultipliedRgba { return x < 50 ? PremultipliedRgba { 255, 0, 0, 255 } : PremultipliedRgba { 0, 0, 255, 255 }; });
    auto scaled = scaledToSize(image, { 50, 100 });
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), (Size { 50, 100 }));
    EXPECT_EQ(pixelAt(*scaled, 10, 50), (PremultipliedRgba { 255, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(*scaled, 40, 50), (PremultipliedRgba { 0, 0, 255, 255 }));
    // A size without area and a nil image both answer nil.
    EXPECT_FALSE(scaledToSize(image, { 0, 10 }));
    EXPECT_FALSE(scaledToSize(nullptr, { 10, 10 }));
}

}

namespace {

// The same drawing through the platform's general path, for comparison.
Ref<Image> drawnThroughAContext(const Ref<Image>& image, Size size, bool opaque, double scale)
{
    // The image is stretched over the whole context. The caller must pass the opacity that
    // scaledToSize picks for the same scale, or the alpha channels will differ.
    auto context = BitmapContext::create(size, opaque, scale);
    context->drawImage(*image, Rect({ 0, 0 }, size));
    return context->makeImage();
}

}

// Whole-pixel sizes are drawn on the pixels, fractional ones through a
// context; both look as the platform's drawing does.
TEST_F(ImageUtilityTest, ScaledToSizeLooksLikeThePlatformsDrawing)
{
    // Smooth content, translucent towards the bottom.
    auto image = imageFromPixels(500, 300, 1, [](uint32_t x, uint32_t y) -> testing_support::PremultipliedRgba {
        // Alpha falls from 255 to 156 at the last row. The plain channels reach at most 249, 224
        // and 199, so scaling them by alpha / 255 keeps them within alpha.
        uint8_t alpha = uint8_t(255 - y / 3);
        return { uint8_t(x / 2 * alpha / 255), uint8_t(y * 3 / 4 * alpha / 255), uint8_t((x + y) / 4 * alpha / 255), alpha };
    });
    // In pixels the rows shrink to 320 × 180 and 160 × 90 and enlarge to 1400 × 800. The last has
    // a fractional size.
    struct Case {
        double deviceScale;
        Size size;
    } cases[] = { { 2, { 160, 90 } }, { 1, { 160, 90 } }, { 2, { 700, 400 } }, { 1, { 123.5, 77.25 } } };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height) + " at scale " + std::to_string(c.deviceScale));
        [&] {
            setDeviceScale(c.deviceScale);
            // Repeats the rule that only device scale 2 is opaque.
            bool opaque = c.deviceScale == 2;
            auto fast = scaledToSize(image, c.size);
            auto drawn = drawnThroughAContext(image, c.size, opaque, c.deviceScale);
            ASSERT_TRUE(fast);
            // Sizes are asserted before the pixels, so the comparison below runs only on bitmaps
            // of equal shape.
            ASSERT_EQ(fast->bitmap()->width(), drawn->bitmap()->width());
            ASSERT_EQ(fast->bitmap()->height(), drawn->bitmap()->height());
            EXPECT_LE(testing_support::difference(*fast->bitmap(), *drawn->bitmap()).largest, 1) << c.size.width << " x " << c.size.height << " at scale " << c.deviceScale;
        }();
    }
}
