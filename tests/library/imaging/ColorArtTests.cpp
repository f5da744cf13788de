// SLColorArt's analysis and UIImage(ColorArt), on images made pixel by pixel.
#include "ImagingTestSupport.h"

#include "library/imaging/ColorArtCategory.h"
#include "library/imaging/SLColorArt.h"
#include "platform/foundation/Dictionary.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"

#include <thread>
#include <vector>

using namespace platform;
using namespace tessaline::imaging;
using namespace imaging_tests;

namespace {

// Feeds images with known pixels to the colour analysis and checks the background and the three
// text colours it picks. The analysis counts pixels in buckets of sixteen levels per channel,
// takes the background from the left edge column and then seeks contrasting text colours among all
// the counts, falling back to white or black where none is found. Some tests call its two steps
// directly, to see the counts or to start with slots already filled. The last ones cover scaling,
// the runtime selectors and the background queue.
constexpr PremultipliedRgba white { 255, 255, 255, 255 };
constexpr PremultipliedRgba black { 0, 0, 0, 255 };

class ColorArtTest : public ImagingTest { };

// A bucket is the channel's byte divided by 16, rounded down, and its colour is that number over
// 16: 0x90 is 144 and gives 9/16. Full white thus counts as 15/16, so an exact 1 in a result marks
// a fallback, not a counted colour.
void expectBucket(const Ref<Color>& colour, unsigned red, unsigned green, unsigned blue)
{
    expectColour(colour, red / 16.0, green / 16.0, blue / 16.0, 1);
}

// For the cases where all three text colours fall back to the same grey: 1 is white, 0 is black.
void expectTextColours(const ColorArt& art, double grey)
{
    expectColour(art.primaryColor(), grey, grey, grey, 1);
    expectColour(art.secondaryColor(), grey, grey, grey, 1);
    expectColour(art.detailColor(), grey, grey, grey, 1);
}

// A one-pixel-wide image whose column is made of runs of colours, top down.
Ref<Image> column(std::vector<std::pair<PremultipliedRgba, uint32_t>> runs)
{
    // With a width of one pixel the edge column is the whole image, so the run lengths are exactly
    // the counts the background is chosen from.
    std::vector<PremultipliedRgba> pixels;
    for (auto& [pixel, count] : runs)
        pixels.insert(pixels.end(), count, pixel);
    return imageFromPixels(1, uint32_t(pixels.size()), 1, [&](uint32_t, uint32_t y) { return pixels[y]; });
}

TEST_F(ColorArtTest, FlatColourIsTheBackgroundAndTextFallsBack)
{
    struct Case {
        PremultipliedRgba pixel;
        unsigned bucket[3];
        double text;
    } cases[] = {
        { { 0x20, 0x30, 0x80, 255 }, { 2, 3, 8 }, 1.0 },   // dark: white text
        { { 0xe0, 0xd0, 0xc0, 255 }, { 14, 13, 12 }, 0.0 }, // light: black text
        { white, { 15, 15, 15 }, 0.0 },                      // white counts as 15/16
    };
    for (auto& c : cases) {
        // The edge column has 5 pixels, more than the default threshold of 2, so the colour
        // counts. It is also the sole candidate for text and does not contrast with itself.
        auto art = ColorArt::make(solidImage(5, 5, c.pixel));
        expectBucket(art->backgroundColor(), c.bucket[0], c.bucket[1], c.bucket[2]);
        expectTextColours(*art, c.text);
    }
}

TEST_F(ColorArtTest, ShortImageHasNoEdgeColourAndPicksDarkBucketsAboveThreshold)
{
    // 10 × 2: the edge column has 2 pixels, which is not more than 2.
    PremultipliedRgba blue { 0x10, 0x10, 0x90, 255 };
    PremultipliedRgba green { 0x10, 0x90, 0x10, 255 };
    PremultipliedRgba red { 0x90, 0x10, 0x10, 255 };
    PremultipliedRgba yellow { 0xf0, 0xf0, 0x40, 255 };
    // Blue leads with 8 pixels and green follows with 6. Yellow has 3, above the threshold, but is
    // light on a white background. Red is dark but has a single pixel, so the detail colour is
    // left to the black fallback.
    auto image = imageFromPixels(10, 2, 1, [&](uint32_t x, uint32_t y) {
        if (x == 0)
            return white;
        if (x <= 4)
            return blue; // 8 pixels
        if (x <= 7)
            return green; // 6 pixels
        return x == 8 && y == 0 ? red : yellow; // 1 dark, 3 light
    });
    auto art = ColorArt::make(image);
    // An exact 1, not 15/16: the white comes from the fallback and not from the two white pixels
    // at the edge.
    expectColour(art->backgroundColor(), 1, 1, 1, 1);
    expectBucket(art->primaryColor(), 1, 1, 9);
    expectBucket(art->secondaryColor(), 1, 9, 1);
    expectColour(art->detailColor(), 0, 0, 0, 1);
}

TEST_F(ColorArtTest, EdgeColourGivesWayFromWhiteOnlyAboveThreeQuarters)
{
    // Falls into bucket (12, 2, 2), which is neither near black nor near white, so it may replace
    // a white edge.
    PremultipliedRgba red { 0xc0, 0x20, 0x20, 255 };
    struct Case {
        const char* name;
        // The ratio is taken against the commonest colour, white. 31/40 is 0.775 and passes; 30/40
        // is exactly 0.75 and does not. In the third case red is 30/31 of the skipped black, which
        // would pass, but it is still measured against the 40 white pixels and fails.
        std::vector<std::pair<PremultipliedRgba, uint32_t>> runs;
        bool redWins;
    } cases[] = {
        { "colour at 31/40", { { white, 40 }, { red, 31 } }, true },
        { "colour at exactly 30/40", { { white, 40 }, { red, 30 } }, false },
        { "black skipped, colour fails the ratio", { { white, 40 }, { black, 31 }, { red, 30 } }, false },
        { "black skipped, colour passes", { { white, 40 }, { black, 31 }, { red, 31 } }, true },
        { "white alone", { { white, 40 } }, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto art = ColorArt::make(column(c.runs));
        if (c.redWins)
            expectBucket(art->backgroundColor(), 12, 2, 2);
        else
            expectBucket(art->backgroundColor(), 15, 15, 15);
    }
}

TEST_F(ColorArtTest, TwoGreysAreNeverPrimaryAndSecondary)
{
    auto image = imageFromPixels(20, 20, 1, [](uint32_t x, uint32_t y) -> PremultipliedRgba {
        if (x == 0)
            return black;
        // About two thirds of the pixels right of the edge are the lighter grey, so it is tried
        // first and becomes primary.
        return (x + y) % 3 ? PremultipliedRgba { 0xf8, 0xf8, 0xf8, 255 } : PremultipliedRgba { 0x88, 0x88, 0x88, 255 };
    });
    auto art = ColorArt::make(image);
    expectColour(art->backgroundColor(), 0, 0, 0, 1);
    expectBucket(art->primaryColor(), 15, 15, 15);
    // 8/16 grey is light and contrasts, but is a grey like the primary.
    expectColour(art->secondaryColor(), 1, 1, 1, 1);
    expectColour(art->detailColor(), 1, 1, 1, 1);
}

TEST_F(ColorArtTest, NothingToCountGivesWhiteBackgroundAndBlackText)
{
    struct Case {
        const char* name;
        // The images without a bitmap have a declared size but no pixels. The analysis must not
        // count or allocate by that size, above all in the huge case.
        Ref<Image> image;
        int64_t threshold;
    } cases[] = {
        { "negative threshold", solidImage(5, 5, { 0x20, 0x30, 0x80, 255 }), -1 },
        { "no image", nullptr, 2 },
        { "no bitmap", Image::withoutBitmap({ 10, 10 }, 1), 2 },
        { "width 0", Image::withoutBitmap({ 0, 10 }, 1), 2 },
        { "huge declared size", Image::withoutBitmap({ 1e9, 1e9 }, 2), 2 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto art = ColorArt::make(c.image, c.threshold);
        expectColour(art->backgroundColor(), 1, 1, 1, 1);
        expectTextColours(*art, 0);
    }
}

TEST_F(ColorArtTest, ImageColoursComeInBlueMajorOrderWithEveryPixelCounted)
{
    // Buckets (r, g, b) = (1, 0, 0) and (0, 0, 1): blue-major puts red's first.
    auto image = imageFromPixels(4, 4, 1, [](uint32_t x, uint32_t) -> PremultipliedRgba { return x < 1 ? PremultipliedRgba { 0, 0, 0x10, 255 } : PremultipliedRgba { 0x10, 0, 0, 255 }; });
    std::vector<Ref<CountedColor>> colours;
    auto art = ColorArt::make(image);
    // The edge is the first column alone, 4 pixels of the blue bucket, while the list covers the
    // whole image: 12 + 4 = 16. Its order goes by bucket, not by count: blue level 0 comes before
    // blue level 1.
    auto edge = art->_findEdgeColor(image, &colours);
    expectBucket(edge, 0, 0, 1);
    ASSERT_EQ(colours.size(), 2u);
    expectBucket(colours[0]->color(), 1, 0, 0);
    EXPECT_EQ(colours[0]->count(), 12u);
    expectBucket(colours[1]->color(), 0, 0, 1);
    EXPECT_EQ(colours[1]->count(), 4u);
}

TEST_F(ColorArtTest, TranslucentPixelsCountAsDrawnIntoAnOpaqueBuffer)
{
    // Translucent colours of several buckets, and what the drawing makes of
    // them in a buffer without alpha: both analyse alike.
    auto image = imageFromPixels(24, 24, 1, [](uint32_t x, uint32_t y) -> PremultipliedRgba {
        // Alpha runs from 40 to 255. Each component below is a share of it, at most the whole, so
        // the pixels stay valid as premultiplied ones.
        auto alpha = uint8_t(40 + (x * 9 + y * 5) % 216);
        return { uint8_t(alpha * (x % 3) / 2), uint8_t(alpha * (y % 2)), uint8_t(alpha / 3), alpha };
    });
    auto context = BitmapContext::create(image->size(), true, 1);
    context->drawImage(*image, Rect({ 0, 0 }, image->size()));
    auto drawn = context->makeImage();
    auto inPlace = ColorArt::make(image);
    auto throughDrawing = ColorArt::make(drawn);
    EXPECT_TRUE(colorsEqual(inPlace->backgroundColor(), throughDrawing->backgroundColor()));
    EXPECT_TRUE(colorsEqual(inPlace->primaryColor(), throughDrawing->primaryColor()));
    EXPECT_TRUE(colorsEqual(inPlace->secondaryColor(), throughDrawing->secondaryColor()));
    EXPECT_TRUE(colorsEqual(inPlace->detailColor(), throughDrawing->detailColor()));
    // The four chosen colours could agree by luck; equal counts in every bucket show that the
    // pixels were read alike.
    std::vector<Ref<CountedColor>> a, b;
    inPlace->_findEdgeColor(image, &a);
    throughDrawing->_findEdgeColor(drawn, &b);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i]->count(), b[i]->count());
}

TEST_F(ColorArtTest, FilledSlotsAreLeftAlone)
{
    // Made without an image, just to have an object to call the text step on.
    auto art = ColorArt::make(nullptr);
    std::vector<Ref<CountedColor>> candidates = { CountedColor::make(Color::black(), 10), CountedColor::make(Color::rgba(0.3, 0, 0, 1), 5) };
    Ref<Color> chosen = Color::rgba(0, 0, 0.6, 1);
    Ref<Color> primary = chosen, secondary, detail;
    // Primary is filled beforehand and must survive. The candidates are then tried in order:
    // black, at 10, takes the free secondary slot, and the dark red differs from it by only 0.3.
    // Detail stays null, as the fallback colours are not applied in this step.
    art->_findTextColors(candidates, &primary, &secondary, &detail, Color::white());
    EXPECT_EQ(primary, chosen);
    EXPECT_TRUE(colorsEqual(secondary, Color::black()));
    EXPECT_FALSE(detail) << "dark red is within 0.4 of the black secondary";
}

TEST_F(ColorArtTest, ColorArtAnalysesTheScaledImage)
{
    struct Case {
        double scale;
        uint32_t side;
    } cases[] = { { 2, 1024 }, { 1, 512 } };
    for (auto& c : cases) {
        SCOPED_TRACE("device scale " + std::to_string(c.scale));
        [&] {
            // Has to come before colorArt, which scales to 512 points a side and so makes 512 * 2
            // = 1024 pixels, or 512 at scale 1. The 300 by 200 source becomes a square.
            setDeviceScale(c.scale);
            auto art = colorArt(solidImage(300, 200, { 0x40, 0x80, 0xc0, 255 }));
            ASSERT_TRUE(art->image());
            ASSERT_EQ(art->image()->bitmap()->width(), c.side);
            ASSERT_EQ(art->image()->bitmap()->height(), c.side);
            std::vector<Ref<CountedColor>> colours;
            art->_findEdgeColor(art->image(), &colours);
            // A flat image must stay one bucket when enlarged; colours blended in at the borders
            // would show up as more.
            ASSERT_EQ(colours.size(), 1u);
            EXPECT_EQ(colours[0]->count(), uint64_t(c.side) * c.side);
            expectBucket(art->backgroundColor(), 4, 8, 12);
        }();
    }
}

TEST_F(ColorArtTest, RuntimeClassAnswersItsSelectors)
{
    auto image = solidImage(5, 5, { 0x20, 0x30, 0x80, 255 });
    Id art = send<Id>(send<Id>(objc_getClass("SLColorArt"), "alloc"), "initWithImage:", image);
    expectBucket(cast<Color>(send<Id>(art, "backgroundColor")), 2, 3, 8);
    EXPECT_EQ(send<long>(art, "randomColorThreshold"), 2);
    // The same object, not a scaled copy: initWithImage: keeps the image as given.
    EXPECT_EQ(send<Id>(art, "image"), Id(image));

    auto result = cast<Dictionary>(send<Id>(art, "_analyzeImage:", image));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->count(), 4u);
    for (auto key : { kAnalyzedBackgroundColor, kAnalyzedPrimaryColor, kAnalyzedSecondaryColor, kAnalyzedDetailColor })
        EXPECT_TRUE(cast<Color>(result->objectForKey(key))) << key;

    // The threshold of -1 reaches the analysis through the selector, since the result is the
    // fallback white and not bucket (2, 3, 8).
    Id thresholded = send<Id>(send<Id>(objc_getClass("SLColorArt"), "alloc"), "initWithImage:threshold:", image, -1L);
    expectColour(cast<Color>(send<Id>(thresholded, "backgroundColor")), 1, 1, 1, 1);
    Id scaledArt = send<Id>(image, "colorArt:", Size { 8, 8 });
    // The size is in points: 8 at scale 2 makes 16 pixels.
    EXPECT_EQ(cast<ColorArt>(scaledArt)->image()->bitmap()->width(), 16u);
}

TEST_F(ColorArtTest, AsynchronousAnalysisCompletesOnTheMainQueue)
{
    auto mainThread = std::this_thread::get_id();
    Ref<ColorArt> result;
    std::thread::id completedOn;
    // The completion writes to locals by reference, so the test has to run it before returning, as
    // the waits below do.
    ColorArt::processImage(solidImage(40, 40, { 0x20, 0x30, 0x80, 255 }), { 16, 16 }, 2, [&](Ref<ColorArt> art) {
        result = art;
        completedOn = std::this_thread::get_id();
    });
    // The order matters: first the analysis finishes on the global queue, then one turn of the
    // main run loop delivers the completion. Running the loop first could find nothing to deliver.
    Dispatch::waitForGlobalQueue();
    EXPECT_FALSE(result) << "the completion waits for the main run loop";
    RunLoop::main().runFor(0);
    ASSERT_TRUE(result);
    EXPECT_EQ(completedOn, mainThread);
    EXPECT_EQ(result->image()->bitmap()->width(), 32u);
    expectBucket(result->backgroundColor(), 2, 3, 8);

    Id delivered;
    // The selector's completion takes a plain Id, which is cast back to ColorArt at the end.
    send(objc_getClass("SLColorArt"), "processImage:scaledToSize:threshold:onComplete:", solidImage(4, 4, white), Size { 4, 4 }, 2L,
        std::function<void(Id)>([&](Id art) { delivered = art; }));
    Dispatch::waitForGlobalQueue();
    RunLoop::main().runFor(0);
    EXPECT_TRUE(cast<ColorArt>(delivered));
}

}
