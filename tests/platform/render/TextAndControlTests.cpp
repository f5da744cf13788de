/*
 * Checks how text, buttons, sliders, the status bar and whole screens are drawn, without comparing
 * entire pictures. Text is judged by its ink: inkOf counts the dark pixels inside and outside a
 * rectangle and notes how far they reach sideways, which shows whether something was drawn, where,
 * and how heavily. Flat areas of controls are compared by colour at single points instead. Scenes
 * are rendered at scale 1, so that pixels and points coincide.
 */
#include "support/Pixels.h"

#include "platform/render/Renderer.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace platform;
using namespace testing_support;

namespace {

// Where the dark pixels of a rendered image (at scale 1) lie.
struct Ink {
    int count = 0;
    int outside = 0;
    // The limits start out crossed, so the first dark pixel sets both. They take in ink outside
    // the rectangle too, and keep these values when there is none.
    double minX = 1e9;
    double maxX = -1e9;
};

// The image must have a bitmap, which is used here without a check.
Ink inkOf(const Image& image, Rect inside)
{
    Ink ink;
    const auto& bitmap = *image.bitmap();
    for (uint32_t y = 0; y < bitmap.height(); ++y) {
        for (uint32_t x = 0; x < bitmap.width(); ++x) {
            StraightRgba pixel = straight(pixelAt(image, x, y));
            // Only the red channel decides: black and pure blue count as ink, while white and pure
            // red do not. The screen test below relies on this.
            if (pixel.red > 128)
                continue;
            // The far edges are exclusive: a frame from 10 to 110 includes pixel 109 but not 110.
            bool within = x >= inside.minX() && x < inside.maxX() && y >= inside.minY() && y < inside.maxY();
            (within ? ink.count : ink.outside)++;
            ink.minX = std::min(ink.minX, double(x));
            ink.maxX = std::max(ink.maxX, double(x));
        }
    }
    return ink;
}

Ref<View> whiteRoot(double width, double height)
{
    auto root = View::create({ 0, 0, width, height });
    root->setBackgroundColor(Color::white());
    return root;
}

// The default frame leaves a white margin of 10 on each side of the root, where glyphs that stray
// from the label are counted as outside.
Ink labelInk(const std::string& text, long alignment, Rect frame = { 10, 10, 100, 30 })
{
    auto root = whiteRoot(120, 50);
    auto label = Label::create(frame, text);
    label->setTextAlignment(alignment);
    root->addSubview(label);
    auto image = Renderer::render(*root, { .scale = 1.0 });
    return inkOf(*image, frame);
}

TEST(LabelRendering, DrawsGlyphsInsideItsFrameOnly)
{
    Ink ink = labelInk("Hello", Label::Left);
    EXPECT_GT(ink.count, 40);
    EXPECT_EQ(ink.outside, 0);
}

TEST(LabelRendering, AlignsTheLine)
{
    Ink left = labelInk("Hi", Label::Left);
    Ink centre = labelInk("Hi", Label::Centre);
    Ink right = labelInk("Hi", Label::Right);
    // The frame runs from 10 to 110 with its middle at 60. The few points of slack allow for the
    // blank space beside the glyphs.
    EXPECT_LT(left.minX, 13);
    EXPECT_NEAR((centre.minX + centre.maxX) / 2, 60, 3);
    EXPECT_GT(right.maxX, 106);
}

// Nimbus Sans has no delete-key glyph; the text that needs it is drawn in
// the fallback face, so the keyboard's delete key still shows it.
TEST(LabelRendering, ACharacterTheFaceLacksComesFromTheFallbackFace)
{
    Ink erase = labelInk(Keyboard::deleteKey, Label::Centre);
    EXPECT_GT(erase.count, 30);
    EXPECT_EQ(erase.outside, 0);
}

TEST(LabelRendering, CutsLongTextAndSurvivesBrokenText)
{
    Ink cut = labelInk("This line is far too long to fit in its label", Label::Left, { 10, 10, 60, 30 });
    EXPECT_GT(cut.count, 40);
    EXPECT_EQ(cut.outside, 0);
    // The length is passed because the text contains a zero byte, at which a plain C string would
    // end after 13 of its 19 bytes. The bytes ff and fe never occur in valid UTF-8.
    Ink broken = labelInk(std::string("bad \xff\xfe bytes \0 here", 19), Label::Left);
    EXPECT_GT(broken.count, 40);
    EXPECT_EQ(broken.outside, 0);
}

// A label of several lines draws each line of the wrapped text, one under
// the other, centred together in its frame; the one-line label draws the
// start of the text on one line.
TEST(LabelRendering, WrapsOverTheLinesItIsAllowed)
{
    const std::string text = "wide wide wide wide";
    // Draws the text with the given line limit and returns the number of separate bands of ink
    // with the first and last inked row. Each row is tested as a strip one pixel high across the
    // whole root.
    auto rowsWithInk = [&](long lines) {
        auto root = whiteRoot(120, 100);
        auto label = Label::create({ 10, 0, 60, 100 }, text);
        label->setFont(Font::system(13));
        label->setNumberOfLines(lines);
        root->addSubview(label);
        auto image = Renderer::render(*root, { .scale = 1.0 });
        std::vector<bool> inked;
        for (double top = 0; top < 100; top += 1)
            inked.push_back(inkOf(*image, { 0, top, 120, 1 }).count > 0);
        // The runs of rows with ink: one for each line drawn.
        int runs = 0;
        double first = -1, last = -1;
        for (size_t row = 0; row < inked.size(); ++row) {
            // A run begins at an inked row whose predecessor is blank, so ink in rows 10 to 18 and
            // 26 to 34 counts as two. This suits the word "wide": the tall d bridges the gap under
            // the dot of the i, and no letter reaches below the baseline towards the next line.
            if (inked[row] && (row == 0 || !inked[row - 1]))
                ++runs;
            if (inked[row]) {
                first = first < 0 ? double(row) : first;
                last = double(row);
            }
        }
        return std::tuple { runs, first, last };
    };
    auto lineCount = Label::create({ 0, 0, 60, 100 }, text);
    lineCount->setFont(Font::system(13));
    lineCount->setNumberOfLines(0);
    // The expected count comes from the label's own wrapping, at the same font and width, so the
    // test does not depend on exact glyph widths. A limit of 0 means as many lines as needed.
    size_t wrapped = lineCount->linesFor(text, 60).size();
    ASSERT_GE(wrapped, 2u);
    auto [oneRuns, oneFirst, oneLast] = rowsWithInk(1);
    auto [allRuns, allFirst, allLast] = rowsWithInk(0);
    auto [twoRuns, twoFirst, twoLast] = rowsWithInk(2);
    EXPECT_EQ(oneRuns, 1);
    EXPECT_EQ(size_t(allRuns), wrapped);
    EXPECT_EQ(twoRuns, 2) << "the second line takes the rest, cut";
    EXPECT_NEAR((allFirst + allLast) / 2, 50, 3) << "centred together";
    // The ink must span more than 13 points for each step between lines: with four lines, more
    // than 39 rows.
    EXPECT_GT(allLast - allFirst, 13 * (double(wrapped) - 1));
}

TEST(ButtonRendering, ASystemButtonTintsItsImageAndACustomOneDoesNot)
{
    // The image is black and the tint green, so the colour at the centre tells whether the tint
    // was applied. The 20 × 20 image sits in the middle of the button, which leaves (5, 5) white.
    auto shape = solidImage(20, 20, premultiplied(black));
    auto scene = [&](Button::Type type) {
        auto root = whiteRoot(40, 40);
        root->setTintColor(Color::rgba(0, 1, 0, 1));
        auto button = Button::create(type, { 0, 0, 40, 40 });
        button->setImage(shape, ControlState::Normal);
        root->addSubview(button);
        return Renderer::render(*root, { .scale = 1.0 });
    };
    auto system = scene(Button::Type::System);
    EXPECT_TRUE(near(colourAt(*system, 20, 20), green));
    EXPECT_TRUE(near(colourAt(*system, 5, 5), white));
    auto custom = scene(Button::Type::Custom);
    EXPECT_TRUE(near(colourAt(*custom, 20, 20), black));
}

TEST(ButtonRendering, DrawsTheBackgroundImageAndTheTitle)
{
    auto root = whiteRoot(100, 40);
    auto button = Button::create(Button::Type::Custom, { 0, 0, 100, 40 });
    button->setBackgroundImage(solidImage(4, 4, premultiplied(blue)), ControlState::Normal);
    button->setTitle(String::make("Play"), ControlState::Normal);
    root->addSubview(button);
    auto image = Renderer::render(*root, { .scale = 1.0 });
    EXPECT_TRUE(near(colourAt(*image, 3, 3), blue));
    // White title glyphs on the blue background, near the middle.
    int bright = 0;
    // Blue has no red and white has it in full, so a high red channel picks out the title.
    for (double x = 30; x < 70; ++x) {
        for (double y = 10; y < 30; ++y)
            bright += colourAt(*image, x, y).red > 200;
    }
    EXPECT_GT(bright, 20);
}

TEST(SliderRendering, APlainSliderShowsTintedTrackGreyTrackAndWhiteThumb)
{
    auto root = whiteRoot(200, 34);
    auto slider = Slider::create({ 0, 0, 200, 34 });
    slider->setValue(0.5);
    root->addSubview(slider);
    auto image = Renderer::render(*root, { .scale = 1.0 });
    // At 0.5 the thumb is centred at x = 100, with the tinted track to its left and the grey one
    // to its right. The track is thin: at y = 25 the white root shows.
    EXPECT_TRUE(near(colourAt(*image, 50, 16.5), { 0, 122, 255, 255 }));
    EXPECT_TRUE(near(colourAt(*image, 150, 16.5), { 184, 184, 184, 255 }));
    EXPECT_TRUE(near(colourAt(*image, 100, 17), white));
    EXPECT_TRUE(near(colourAt(*image, 50, 25), white));

    // The image is only 2 pixels wide, so red at x = 50 shows that it is extended along the track.
    slider->setMinimumTrackImage(solidImage(2, 4, premultiplied(red)), ControlState::Normal);
    auto imaged = Renderer::render(*root, { .scale = 1.0 });
    EXPECT_TRUE(near(colourAt(*imaged, 50, 16), red));
}

TEST(LabelRendering, TheThinFacesTheSystemAsksForByNameDrawLessInk)
{
    auto inkIn = [](Id font) {
        auto root = whiteRoot(200, 90);
        auto label = Label::create({ 0, 0, 200, 90 }, "9:41");
        label->setFont(cast<Font>(font));
        root->addSubview(label);
        return inkOf(*Renderer::render(*root, { .scale = 1.0 }), { 0, 0, 200, 90 }).count;
    };
    Class* fonts = Font::staticClass();
    int thin = inkIn(send<Id>(fonts, "fontWithName:size:", String::make("HelveticaNeue-UltraLight"), 72.0));
    int regular = inkIn(send<Id>(fonts, "systemFontOfSize:", 72.0));
    int unknown = inkIn(send<Id>(fonts, "fontWithName:size:", String::make("NoSuchFont"), 72.0));
    EXPECT_GT(thin, 50);
    // Thin must be below two thirds of regular: against 900 dark pixels, fewer than 600.
    // Multiplying both sides avoids an integer division.
    EXPECT_LT(thin * 3, regular * 2) << "the clock's face is thin";
    EXPECT_EQ(unknown, regular) << "an unknown name gets the system font";
}

TEST(ScreenRendering, TheStatusBarShowsAPadlockInsteadOfTheTimeWhileLocked)
{
    auto bar = make<StatusBar>();
    bar->setFrame({ 0, 0, 320, StatusBar::height });
    auto root = whiteRoot(320, StatusBar::height);
    root->addSubview(bar);
    // Renders afresh on each call, so it sees the bar's current state, and looks only at the 40
    // points round the middle, where time and padlock take turns.
    auto middleInk = [&] { return inkOf(*Renderer::render(*root, { .scale = 1.0 }), { 140, 0, 40, StatusBar::height }).count; };
    int time = middleInk();
    bar->setShowsLock(true);
    int padlock = middleInk();
    EXPECT_GT(padlock, 20);
    EXPECT_LT(padlock, time) << "a small padlock, not the time";
    bar->setNeedsLayout();
    bar->setShowsLock(false);
    EXPECT_EQ(middleInk(), time);
}

TEST(ScreenRendering, DrawsTheVisibleWindowsThenTheStatusBar)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    window->setBackgroundColor(Color::rgba(1, 0, 0, 1));
    // This window is never made visible. Its blue would count as ink, so drawing it would also
    // upset the check for ink outside the status bar.
    auto hidden = Window::create({ 0, 0, 320, 568 });
    hidden->setBackgroundColor(Color::rgba(0, 0, 1, 1));
    window->makeKeyAndVisible();
    auto image = Renderer::renderScreen({ .scale = 1.0 });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size { 320, 568 }));
    EXPECT_TRUE(near(colourAt(*image, 160, 300), red));
    Ink statusBar = inkOf(*image, { 0, 0, 320, StatusBar::height });
    EXPECT_GT(statusBar.count, 10);
    EXPECT_EQ(statusBar.outside, 0);

    Application::shared()->setStatusBarHidden(true);
    auto bare = Renderer::renderScreen({ .scale = 1.0 });
    EXPECT_EQ(inkOf(*bare, { 0, 0, 320, 568 }).count, 0);
    // The application object is shared, so the setting is put back for tests that run later in the
    // same process.
    Application::shared()->setStatusBarHidden(false);
}

}
