// The blur composes its layers on the pixels instead of through the drawing;
// these cases hold it to what the drawing gives.
#include "ImagingTestSupport.h"

#include "library/imaging/EffectCompositing.h"
#include "platform/graphics/BitmapContext.h"

#include <random>

using namespace platform;
using namespace tessaline::imaging;
using namespace imaging_tests;

namespace {

// Renders the same random images once through drawnStretched or compose and once through a
// BitmapContext, then looks at the largest difference: none for a same-size copy, one level for
// composed layers. The last test needs no drawing, as its expected pixel is worked out by hand.
// Seeds are fixed, so a failure repeats with the same pixels.
class EffectCompositingTest : public ImagingTest { };

// Random premultiplied pixels, translucent ones included.
Ref<Image> randomImage(uint32_t width, uint32_t height, double scale, unsigned seed)
{
    // The engine's sequence is fixed by the C++ standard while the library distributions are not,
    // so plain remainders keep the pixels equal everywhere.
    std::mt19937 random(seed);
    return imageFromPixels(width, height, scale, [&](uint32_t, uint32_t) -> PremultipliedRgba {
        auto alpha = uint8_t(random() % 4 == 0 ? 255 : random() % 256);
        // The remainder keeps a channel within 0..alpha, as premultiplied pixels require: alpha 80
        // gives 0..80.
        auto channel = [&] { return uint8_t(alpha ? random() % (alpha + 1u) : 0); };
        return { channel(), channel(), channel(), alpha };
    });
}

TEST_F(EffectCompositingTest, DrawingAtTheSameSizeIsACopy)
{
    for (double scale : { 1.0, 2.0 }) {
        auto image = randomImage(37, 23, scale, 1);
        auto own = drawnStretched(*image, image->size(), scale);
        // The result shares the image's own bitmap here, so a caller that wrote into it would
        // change the image.
        EXPECT_EQ(own.get(), image->bitmap().get()) << "no copy is made";
        auto context = BitmapContext::create(image->size(), false, scale);
        context->drawImage(*image, Rect({ 0, 0 }, image->size()));
        EXPECT_EQ(testing_support::difference(*own, *context->makeImage()->bitmap()).largest, 0);
    }
    // At another scale it is drawn.
    auto image = randomImage(20, 10, 1, 2);
    auto drawn = drawnStretched(*image, image->size(), 2);
    EXPECT_EQ(drawn->width(), 40u);
    EXPECT_EQ(drawn->height(), 20u);
}

TEST_F(EffectCompositingTest, ComposeMatchesTheDrawing)
{
    setDeviceScale(1);
    auto receiver = randomImage(31, 17, 1, 3);
    auto effect = randomImage(31, 17, 1, 4);
    auto mask = randomImage(31, 17, 1, 5);
    auto tint = Color::rgba(0.3, 0.6, 0.9, 0.4);
    Rect bounds({ 0, 0 }, receiver->size());
    struct Case {
        const char* name;
        bool withEffect;
        bool withMask;
        bool withTint;
    } cases[] = {
        { "receiver", false, false, false },
        { "tint", false, false, true },
        { "effect", true, false, false },
        { "effect and tint", true, false, true },
        { "masked effect and tint", true, true, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = BitmapContext::create(receiver->size(), false, 1);
        context->drawImage(*receiver, bounds);
        if (c.withEffect) {
            // The mask clip must end before the tint is drawn: the tint covers the whole bounds,
            // also where the mask is clear.
            context->saveState();
            if (c.withMask)
                context->clipToMask(*mask, bounds);
            context->drawImage(*effect, bounds);
            context->restoreState();
        }
        if (c.withTint)
            context->fill(*tint, bounds);
        // A null slot leaves that layer out. The pointers are borrowed from references that
        // outlive the call.
        auto composed = compose({ receiver->bitmap().get(), c.withEffect ? effect->bitmap().get() : nullptr, c.withMask ? mask->bitmap().get() : nullptr,
            c.withTint ? tint.get() : nullptr });
        ASSERT_TRUE(composed);
        EXPECT_LE(testing_support::difference(*composed, *context->makeImage()->bitmap()).largest, 1);
    }
}

TEST_F(EffectCompositingTest, ColourAboveAlphaCountsAsTheAlpha)
{
    auto receiver = solidImage(2, 2, { 0, 0, 0, 0 });
    // 250 and 90 exceed the alpha of 80 and are cut to it, 10 stays. The receiver is clear, so
    // nothing else adds to the sum.
    auto superluminous = solidImage(2, 2, { 250, 10, 90, 80 });
    auto composed = compose({ receiver->bitmap().get(), superluminous->bitmap().get(), nullptr, nullptr });
    EXPECT_EQ(pixelAt(*Image::withBitmap(composed, 1), 1, 1), (PremultipliedRgba { 80, 10, 80, 80 }));
}

}
