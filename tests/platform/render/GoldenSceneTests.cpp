// Scenes whose whole picture is checked against a golden one (see
// tests/support/GoldenImage.h for the tolerance and how to remake them).
#include "support/GoldenImage.h"
#include "support/Pixels.h"

#include "platform/render/Renderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using namespace testing_support;

namespace {

Ref<View> backdrop(double width, double height, Ref<Color> colour)
{
    auto view = View::create({ 0, 0, width, height });
    view->setBackgroundColor(std::move(colour));
    return view;
}

// Four quadrants darkening downwards, 40 × 40 pixels: shows the image's
// orientation and how it is stretched.
Ref<Image> quadrants()
{
    return imageFromColours(40, 40, 1, [](uint32_t x, uint32_t y) -> StraightRgba {
        StraightRgba quadrant = x < 20 ? (y < 20 ? red : blue) : (y < 20 ? green : StraightRgba { 255, 220, 0, 255 });
        auto shade = [y](uint8_t channel) { return uint8_t(channel * (1 - y / 80.0)); };
        return { shade(quadrant.red), shade(quadrant.green), shade(quadrant.blue), 255 };
    });
}

// Opaque but for a hole in the middle, fading out over the right quarter.
Ref<Image> holeAndFade()
{
    return imageFromColours(80, 80, 1, [](uint32_t x, uint32_t y) -> StraightRgba {
        if (std::hypot(x + 0.5 - 40, y + 0.5 - 40) < 12)
            return transparent;
        double alpha = x < 60 ? 1 : (80 - (x + 0.5)) / 20;
        return { 255, 255, 255, uint8_t(std::lround(alpha * 255)) };
    });
}

// Left: a stretched image behind a mask, clipped to a rounded rectangle.
// Right: a rounded clip with a border over a subview that overflows it.
Ref<Image> maskedImageScene(double cardRadius)
{
    auto root = backdrop(170, 100, Color::grey(0.85, 1));

    auto artwork = ImageView::create(quadrants());
    artwork->setFrame({ 10, 10, 80, 80 });
    artwork->setClipsToBounds(true);
    artwork->layer().setCornerRadius(16);
    auto mask = Layer::create();
    mask->setFrame({ 0, 0, 80, 80 });
    mask->setContents(holeAndFade());
    artwork->layer().setMask(mask);
    root->addSubview(artwork);

    auto card = View::create({ 105, 10, 55, 80 });
    card->setBackgroundColor(Color::rgba(0.1, 0.3, 0.7, 1));
    card->setClipsToBounds(true);
    card->layer().setCornerRadius(cardRadius);
    card->layer().setBorderWidth(3);
    card->layer().setBorderColor(Color::white());
    auto overflowing = View::create({ 25, -10, 45, 45 });
    overflowing->setBackgroundColor(Color::rgba(0.9, 0.2, 0.2, 1));
    card->addSubview(overflowing);
    root->addSubview(card);

    return Renderer::render(*root, { .scale = 1.0 });
}

const std::string maskedImageGolden = "tests/platform/render/golden/masked-image.png";

TEST(GoldenScene, AMaskedImageAndARoundedClip)
{
    auto picture = maskedImageScene(12);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(matchesGolden(*picture, maskedImageGolden));
}

// The tolerance is no blindfold: the smallest change these scenes can show,
// four corners a point less round, does not pass.
TEST(GoldenScene, ACornerOnePointLessRoundDoesNotPass)
{
    if (updatingGoldens())
        GTEST_SKIP() << "the goldens are being remade";
    auto picture = maskedImageScene(11);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(looksTheSame(*goldenPicture(maskedImageGolden)->bitmap(), *picture->bitmap()));
}

// Labels aligned three ways, in two weights and colours, one cut with an
// ellipsis; a tinted background shows each label's frame.
TEST(GoldenScene, Labels)
{
    auto root = backdrop(200, 112, Color::white());
    struct Line {
        const char* text;
        long alignment;
        Ref<Font> font;
        Ref<Color> colour;
        double width;
    } lines[] = {
        { "Left aligned", Label::Left, Font::system(17), nullptr, 180 },
        { "Centred", Label::Centre, Font::boldSystem(17), Color::rgba(0, 0.35, 0.8, 1), 180 },
        { "Right, small", Label::Right, Font::system(12), Color::rgba(0.75, 0.1, 0.1, 1), 180 },
        { "Cut with an ellipsis at the end", Label::Left, Font::system(15), nullptr, 150 },
    };
    double y = 6;
    for (auto& line : lines) {
        auto label = Label::create({ 10, y, line.width, 22 }, line.text);
        label->setTextAlignment(line.alignment);
        label->setFont(line.font);
        label->setTextColor(line.colour);
        label->setBackgroundColor(Color::rgba(1, 0.95, 0.75, 1));
        root->addSubview(label);
        y += 26;
    }

    auto picture = Renderer::render(*root, { .scale = 1.0 });
    ASSERT_TRUE(picture);
    EXPECT_TRUE(matchesGolden(*picture, "tests/platform/render/golden/labels.png"));
}

}
