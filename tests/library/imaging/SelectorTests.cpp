// The library's own classes' selectors, each proven by a round trip.
#include "ImagingTestSupport.h"
#include "SelectorRoundTrip.h"

#include "library/imaging/SLColorArt.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/RunLoop.h"

#include <functional>
#include <vector>

using namespace platform;
using namespace tessaline::imaging;
using namespace imaging_tests;
using namespace selector_tests;

namespace {

// Only red varies, so two calls with different arguments give colours that a comparison can tell
// apart.
Ref<Color> colour(double red)
{
    return Color::rgba(red, 0.5, 0.25, 1);
}

// Two colours side by side, so that the edge and the text colours differ.
Ref<Image> twoColourImage()
{
    return imageFromPixels(8, 8, 1, [](uint32_t x, uint32_t) -> PremultipliedRgba {
        return x < 4 ? PremultipliedRgba { 0x20, 0x30, 0x80, 255 } : PremultipliedRgba { 0xf0, 0xe0, 0x10, 255 };
    });
}

// Goes through the alloc and init selectors rather than ColorArt::make, and leaves the threshold
// at the default. The result is an untyped Id, so rows that call members directly cast it first.
Id newArt()
{
    return send<Id>(send<Id>(ColorArt::staticClass(), "alloc"), "initWithImage:", twoColourImage());
}

// Most rows send a message and compare the outcome with a direct call of the C++ member on equal
// input, so they check that the selector reaches the member, not that the analysis itself is good.
// The lambdas run later, inside a test, but the values handed to the property rows are built
// together with the list, before a fixture exists.
std::vector<SelectorRow> colorArtRows()
{
    return {
        row("SLColorArt", { "initWithImage:" }, [] {
            auto image = twoColourImage();
            auto art = cast<ColorArt>(send<Id>(send<Id>(ColorArt::staticClass(), "alloc"), "initWithImage:", image));
            ASSERT_TRUE(art);
            EXPECT_EQ(art->image(), image);
            EXPECT_EQ(art->randomColorThreshold(), ColorArt::defaultThreshold);
            EXPECT_TRUE(colorsEqual(art->backgroundColor(), ColorArt::make(image)->backgroundColor()));
        }),
        row("SLColorArt", { "initWithImage:threshold:" }, [] {
            auto image = twoColourImage();
            // The picture has 8 x 8 = 64 pixels, so no colour in it can be counted 100 times. The
            // background must therefore differ from the one found with the default threshold,
            // which proves that the argument arrives.
            auto art = cast<ColorArt>(send<Id>(send<Id>(ColorArt::staticClass(), "alloc"), "initWithImage:threshold:", image, 100L));
            ASSERT_TRUE(art);
            EXPECT_EQ(art->image(), image);
            EXPECT_EQ(art->randomColorThreshold(), 100);
            EXPECT_TRUE(colorsEqual(art->backgroundColor(), ColorArt::make(image, 100)->backgroundColor()));
            EXPECT_FALSE(colorsEqual(art->backgroundColor(), ColorArt::make(image)->backgroundColor())) << "a threshold above every count leaves white";
        }),
        row("SLColorArt", { "+processImage:scaledToSize:threshold:onComplete:" }, [] {
            Id delivered;
            // The callback writes to delivered by reference, so it has to run before this lambda
            // returns.
            send(ColorArt::staticClass(), "processImage:scaledToSize:threshold:onComplete:", twoColourImage(), Size { 4, 4 }, 2L,
                std::function<void(Id)>([&](Id art) { delivered = art; }));
            // The global queue is drained first and the main run loop gets its turn second.
            // Reading delivered before both steps could find it still empty.
            Dispatch::waitForGlobalQueue();
            RunLoop::main().runFor(0);
            auto art = cast<ColorArt>(delivered);
            ASSERT_TRUE(art);
            EXPECT_EQ(art->image()->size(), (Size { 4, 4 }));
        }),
        row("SLColorArt", { "_processImage" }, [] {
            auto art = cast<ColorArt>(newArt());
            auto other = imageFromPixels(4, 4, 1, [](uint32_t, uint32_t) -> PremultipliedRgba { return { 0xf0, 0xe0, 0x10, 255 }; });
            // The art was made from the two-colour picture and now gets one of a single colour. A
            // fresh art over that picture, with the same default threshold, supplies the expected
            // background.
            art->setImage(other);
            send(art, "_processImage");
            EXPECT_TRUE(colorsEqual(art->backgroundColor(), ColorArt::make(other)->backgroundColor()));
        }),
        row("SLColorArt", { "_analyzeImage:" }, [] {
            auto art = cast<ColorArt>(newArt());
            auto image = twoColourImage();
            auto analysed = cast<Dictionary>(send<Id>(art, "_analyzeImage:", image));
            ASSERT_TRUE(analysed);
            // Asks the same object as the message did, so both results rest on the same threshold.
            auto expected = art->_analyzeImage(image);
            for (auto key : { kAnalyzedBackgroundColor, kAnalyzedPrimaryColor, kAnalyzedSecondaryColor, kAnalyzedDetailColor })
                EXPECT_TRUE(colorsEqual(cast<Color>(analysed->objectForKey(key)), cast<Color>(expected->objectForKey(key)))) << key;
        }),
        row("SLColorArt", { "_findEdgeColor:imageColors:" }, [] {
            auto art = cast<ColorArt>(newArt());
            auto image = twoColourImage();
            std::vector<Ref<CountedColor>> expected;
            auto edge = art->_findEdgeColor(image, &expected);
            Id colours;
            EXPECT_TRUE(colorsEqual(cast<Color>(send<Id>(art, "_findEdgeColor:imageColors:", image, &colours)), edge));
            // The out argument comes back as an Id and has to be turned into a vector before its
            // entries can be compared with those of the direct call.
            auto received = fromMessage<std::vector<Ref<CountedColor>>>(colours);
            ASSERT_EQ(received.size(), expected.size());
            // Fixes the size as well, since two empty lists would agree with each other and leave
            // the loop below nothing to check.
            ASSERT_EQ(received.size(), 2u);
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_TRUE(colorsEqual(received[i]->color(), expected[i]->color()));
                EXPECT_EQ(received[i]->count(), expected[i]->count());
            }
            // The caller may decline the list: with a null out pointer the edge colour must still
            // be the same. The cast gives the argument the type Id*, where a bare nullptr would be
            // a std::nullptr_t.
            EXPECT_TRUE(colorsEqual(cast<Color>(send<Id>(art, "_findEdgeColor:imageColors:", image, static_cast<Id*>(nullptr))), edge));
        }),
        row("SLColorArt", { "_findTextColors:primaryColor:secondaryColor:detailColor:backgroundColor:" }, [] {
            // A filled slot is left alone, the empty ones are filled.
            auto art = cast<ColorArt>(newArt());
            Id candidates = toMessage(std::vector<Ref<CountedColor>> { CountedColor::make(Color::black(), 10), CountedColor::make(colour(0.9), 5) });
            auto chosen = Color::rgba(0, 0, 0.6, 1);
            // The primary slot starts out filled and the other two empty. The direct call below
            // starts from the same state, otherwise the two results could not be compared.
            Id primary = chosen, secondary, detail;
            send(art, "_findTextColors:primaryColor:secondaryColor:detailColor:backgroundColor:", candidates, &primary, &secondary, &detail, Color::white());
            Ref<Color> expectedPrimary = chosen, expectedSecondary, expectedDetail;
            art->_findTextColors(fromMessage<std::vector<Ref<CountedColor>>>(candidates), &expectedPrimary, &expectedSecondary, &expectedDetail, Color::white());
            // Compares the object itself, as an equal colour in its place would mean that the slot
            // had been written. The slots filled by the two calls are compared by colour instead.
            EXPECT_EQ(primary, Id(chosen));
            // Makes sure there is a colour to compare, so that two empty slots cannot pass as
            // agreement.
            ASSERT_TRUE(expectedSecondary);
            EXPECT_TRUE(colorsEqual(cast<Color>(secondary), expectedSecondary));
            EXPECT_TRUE(colorsEqual(cast<Color>(detail), expectedDetail));
        }),
        row("SLColorArt", { "_scaleImage:size:" }, [] {
            auto art = cast<ColorArt>(newArt());
            // Width and height differ, so swapped dimensions would show, and 3 x 5 from a square
            // picture shows that the proportions are not kept.
            auto scaled = cast<Image>(send<Id>(art, "_scaleImage:size:", twoColourImage(), Size { 3, 5 }));
            ASSERT_TRUE(scaled);
            EXPECT_EQ(scaled->size(), art->_scaleImage(twoColourImage(), { 3, 5 })->size());
            EXPECT_EQ(scaled->size(), (Size { 3, 5 }));
        }),
        property<ColorArt>("SLColorArt", "backgroundColor", "setBackgroundColor:", &ColorArt::backgroundColor, &ColorArt::setBackgroundColor, colour(0.1), colour(0.2)),
        property<ColorArt>("SLColorArt", "primaryColor", "setPrimaryColor:", &ColorArt::primaryColor, &ColorArt::setPrimaryColor, colour(0.3), colour(0.4)),
        property<ColorArt>("SLColorArt", "secondaryColor", "setSecondaryColor:", &ColorArt::secondaryColor, &ColorArt::setSecondaryColor, colour(0.5), colour(0.6)),
        property<ColorArt>("SLColorArt", "detailColor", "setDetailColor:", &ColorArt::detailColor, &ColorArt::setDetailColor, colour(0.7), colour(0.8)),
        property<ColorArt>("SLColorArt", "randomColorThreshold", "setRandomColorThreshold:", &ColorArt::randomColorThreshold, &ColorArt::setRandomColorThreshold,
            int64_t(5), int64_t(-7)),
        property<ColorArt>("SLColorArt", "image", "setImage:", &ColorArt::image, &ColorArt::setImage, twoColourImage(), twoColourImage()),
    };
}

std::vector<SelectorRow> countedColorRows()
{
    return {
        row("PCCountedColor", { "initWithColor:count:" }, [] {
            auto color = colour(0.1);
            auto counted = cast<CountedColor>(send<Id>(send<Id>(CountedColor::staticClass(), "alloc"), "initWithColor:count:", color, 42L));
            ASSERT_TRUE(counted);
            // Compares the object, not its components: the initialiser must hold on to the very
            // colour it was given.
            EXPECT_EQ(counted->color(), color);
            EXPECT_EQ(counted->count(), 42u);
        }),
        property<CountedColor>("PCCountedColor", "color", "setColor:", &CountedColor::color, &CountedColor::setColor, colour(0.1), colour(0.2)),
        property<CountedColor>("PCCountedColor", "count", "setCount:", &CountedColor::count, &CountedColor::setCount, uint64_t(3), uint64_t(1000)),
        row("PCCountedColor", { "compare:" }, [] {
            // The receiver counts 10 and meets a larger count (20), a smaller one (5) and an equal
            // one with another colour, which covers each outcome of the ordering.
            auto middle = CountedColor::make(colour(0.1), 10);
            for (auto& other : { CountedColor::make(colour(0.2), 20), CountedColor::make(colour(0.3), 5), CountedColor::make(colour(0.4), 10) })
                EXPECT_EQ(send<long>(middle, "compare:", other), middle->compare(other)) << other->count();
            // The loop only shows that message and member agree, which a compare with one constant
            // answer would also satisfy. This line requires 20 and 5 to give different answers.
            EXPECT_NE(middle->compare(CountedColor::make(colour(0.2), 20)), middle->compare(CountedColor::make(colour(0.3), 5)));
        }),
    };
}

// Both the parameterised suite and the completeness test below take their rows from here, so a row
// added to either list counts for both.
std::vector<SelectorRow> libraryRows()
{
    auto rows = colorArtRows();
    auto more = countedColorRows();
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// Takes the temporary device root and the scale of 2 from ImagingTest, so each row is proven on a
// fresh device.
class LibrarySelector : public ImagingTest, public testing::WithParamInterface<SelectorRow> { };

TEST_P(LibrarySelector, ReachesItsMember)
{
    GetParam().prove();
}

INSTANTIATE_TEST_SUITE_P(Imaging, LibrarySelector, testing::ValuesIn(libraryRows()), rowName);

// Compares with an empty list instead of checking a flag, so that a failure prints the selectors
// that have no row.
TEST(LibrarySelectors, EveryOwnSelectorOfTheImagingClassesHasARow)
{
    EXPECT_EQ(unprovenSelectors(libraryRows()), std::vector<std::string>());
}

}
