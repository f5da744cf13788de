/*
 * Draws small view trees through Renderer::render and compares chosen points of the picture with
 * the colours they should have. A test builds its tree from backdrop and square, turns it into an
 * image with draw, and hands that to expectProbes. Probe positions are in points of the root view,
 * not in pixels, so the same numbers hold at different scales. Tests of animations pass an
 * explicit time to draw and so look at a chosen moment without waiting for it.
 */
#include "support/Pixels.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using namespace platform;
using namespace testing_support;

namespace {

Ref<Color> colorOf(StraightRgba colour)
{
    return Color::rgba(colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, colour.alpha / 255.0);
}

Ref<View> backdrop(double width, double height, StraightRgba colour)
{
    auto view = View::create({ 0, 0, width, height });
    view->setBackgroundColor(colorOf(colour));
    return view;
}

Ref<View> square(Rect frame, StraightRgba colour)
{
    auto view = View::create(frame);
    view->setBackgroundColor(colorOf(colour));
    return view;
}

// With no time given, the choice of moment is left to the renderer; tests of moving content pass
// one so that the result does not depend on how fast they run.
Ref<Image> draw(View& view, double scale = 1, std::optional<double> time = std::nullopt)
{
    return Renderer::render(view, { .time = time, .scale = scale });
}

struct Probe {
    double x;
    double y;
    StraightRgba expected;
};

// A failed probe does not stop the loop, so one run reports each wrong point with its position.
void expectProbes(const Image& image, std::initializer_list<Probe> probes)
{
    for (auto& probe : probes)
        EXPECT_TRUE(near(colourAt(image, probe.x, probe.y), probe.expected)) << "at (" << probe.x << ", " << probe.y << ")";
}

class SquareScene : public testing::TestWithParam<double> { };

// A red 10 × 10 view at (5, 5) over a blue 20 × 20 background.
TEST_P(SquareScene, FillsExactlyTheFrame)
{
    auto root = backdrop(20, 20, blue);
    root->addSubview(square({ 5, 5, 10, 10 }, red));
    auto image = draw(*root, GetParam());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitmap()->width(), uint32_t(20 * GetParam()));
    EXPECT_EQ(image->scale(), GetParam());
    // The size of one pixel in points. At scale 2 it is 0.5, so the last red pixel is probed at
    // 14.5 and the last blue one before the square at 4.5; a frame off by a single pixel fails.
    double pixel = 1 / GetParam();
    expectProbes(*image, {
        { 10, 10, red },
        { 5, 5, red },
        { 15 - pixel, 15 - pixel, red },
        { 5 - pixel, 10, blue },
        { 10, 15, blue },
        { 15, 5, blue },
        { 1, 1, blue },
    });
}

INSTANTIATE_TEST_SUITE_P(Scales, SquareScene, testing::Values(1.0, 2.0));

TEST(Renderer, TheRootIsDrawnAtTheOriginEvenWhenPlacedElsewhere)
{
    auto parent = View::create({ 0, 0, 100, 100 });
    auto root = backdrop(10, 10, red);
    // If this offset were applied, the square would start at (50, 50) and miss the 10 × 10 picture
    // altogether.
    root->setFrame({ 50, 50, 10, 10 });
    parent->addSubview(root);
    auto image = draw(*root);
    expectProbes(*image, { { 0, 0, red }, { 9, 9, red } });
}

TEST(Renderer, AMaskedImageClippedToARoundedRectangle)
{
    auto root = backdrop(40, 40, green);
    // The mask lets the image through except in its right quarter.
    auto mask = Layer::create();
    mask->setFrame({ 0, 0, 40, 40 });
    mask->setContents(imageFromColours(40, 40, 1, [](uint32_t x, uint32_t) { return x < 30 ? white : transparent; }));
    auto artwork = ImageView::create(solidImage(40, 40, premultiplied(red)));
    artwork->setClipsToBounds(true);
    // The corner circle is centred at (10, 10), and (0.5, 0.5) lies about 13.4 from it, beyond the
    // radius, so the backdrop shows. The point (29, 2) is past the curve of the top left corner
    // and just before the mask ends at 30, so it stays red.
    artwork->layer().setCornerRadius(10);
    artwork->layer().setMask(mask);
    root->addSubview(artwork);
    auto image = draw(*root);
    expectProbes(*image, {
        { 0.5, 0.5, green }, // clipped corner
        { 0.5, 39.5, green },
        { 35, 20, green }, // masked out
        { 20, 20, red }, // the centre
        { 0.5, 20, red }, // the edge between the corners is not rounded
        { 29, 2, red },
    });
}

TEST(Renderer, AMaskFrameIsInTheLayersCoordinates)
{
    auto root = backdrop(40, 40, green);
    auto mask = Layer::create();
    mask->setFrame({ 10, 10, 10, 10 });
    mask->setContents(solidImage(10, 10, premultiplied(white)));
    auto view = square({ 10, 10, 20, 20 }, red);
    view->layer().setMask(mask);
    root->addSubview(view);
    auto image = draw(*root);
    // The view starts at (10, 10), so the mask's own (10, 10) falls on (20, 20) of the root and
    // lets through 20 to 30. Were the mask placed in root coordinates, (15, 15) would be red and
    // (25, 25) green.
    expectProbes(*image, { { 25, 25, red }, { 15, 15, green }, { 29, 29, red }, { 31, 31, green } });
}

TEST(Renderer, AlphaIsGroupOpacityMultipliedDownTheTree)
{
    auto root = backdrop(30, 10, white);
    auto group = View::create({ 0, 0, 30, 10 });
    group->setAlpha(0.5);
    // Two overlapping opaque subviews: through group opacity their overlap is no darker.
    group->addSubview(square({ 0, 0, 20, 10 }, black));
    group->addSubview(square({ 10, 0, 20, 10 }, black));
    root->addSubview(group);
    auto image = draw(*root);
    // Black at half opacity over white gives 127.5, rounded to 128. If the alpha were applied to
    // each subview separately, the overlap at (15, 5) would be darkened twice, to about 64.
    StraightRgba half { 128, 128, 128, 255 };
    expectProbes(*image, { { 5, 5, half }, { 15, 5, half }, { 25, 5, half } });

    auto plain = backdrop(10, 10, white);
    auto outer = View::create({ 0, 0, 10, 10 });
    outer->setAlpha(0.5);
    auto inner = square({ 0, 0, 10, 10 }, black);
    inner->setAlpha(0.5);
    outer->addSubview(inner);
    plain->addSubview(outer);
    // The two alphas multiply to 0.25, so three quarters of the white remains: 255 × 0.75 is about
    // 191.
    expectProbes(*draw(*plain), { { 5, 5, { 191, 191, 191, 255 } } });
}

TEST(Renderer, HiddenViewsAndTheirSubviewsDrawNothing)
{
    auto root = backdrop(20, 20, blue);
    auto hidden = square({ 0, 0, 20, 20 }, red);
    // The subview is not hidden itself; (7, 7) lies inside it and must still be blue, because
    // hiding the parent removes the whole branch. The view with alpha 0 added below covers that
    // point too.
    hidden->addSubview(square({ 5, 5, 5, 5 }, green));
    hidden->setHidden(true);
    root->addSubview(hidden);
    auto clear = square({ 0, 0, 10, 10 }, red);
    clear->setAlpha(0);
    root->addSubview(clear);
    auto image = draw(*root);
    expectProbes(*image, { { 2, 2, blue }, { 7, 7, blue }, { 15, 15, blue } });
}

TEST(Renderer, ClippingCutsSubviewsAndBordersSitInsideTheEdge)
{
    auto root = backdrop(40, 40, white);
    auto box = square({ 10, 10, 20, 20 }, blue);
    box->setClipsToBounds(true);
    // In root coordinates this subview spans 25 to 45, while the box ends at 30. With a border 2
    // wide, green is left only from 25 to 28, red covers 28 to 30, and beyond that the clip leaves
    // the backdrop.
    box->addSubview(square({ 15, 15, 20, 20 }, green));
    box->layer().setBorderWidth(2);
    box->layer().setBorderColor(colorOf(red));
    root->addSubview(box);
    auto image = draw(*root);
    expectProbes(*image, {
        { 10.5, 20, red },
        { 11.5, 20, red },
        { 12.5, 20, blue },
        { 27, 27, green },
        { 28.5, 28.5, red }, // the border is drawn over the subviews
        { 32, 32, white }, // clipped away
    });
}

// A 20 × 10 image, red on the left half and blue on the right, in a 10 × 10
// view at (5, 5) over white.
TEST(Renderer, AspectFillCropsAndAspectFitLetterboxes)
{
    auto picture = imageFromColours(20, 10, 1, [](uint32_t x, uint32_t) { return x < 10 ? red : blue; });
    // Mode 0 stretches, 1 fits and 2 fills. Each call builds a new root, so no scene carries over
    // the settings of another.
    auto scene = [&](long mode, bool clips) {
        auto root = backdrop(20, 20, white);
        auto view = ImageView::create(Rect { 5, 5, 10, 10 });
        view->setImage(picture);
        view->setContentMode(mode);
        view->setClipsToBounds(clips);
        root->addSubview(view);
        return draw(*root);
    };
    // Fitting halves the image to 10 × 5, which is centred from y = 7.5 to 12.5; the probes at 6
    // and 13.5 fall in the empty bands above and below.
    auto fit = scene(1, false);
    expectProbes(*fit, { { 10, 6, white }, { 10, 13.5, white }, { 7, 10, red }, { 13, 10, blue } });
    // Filling keeps the image at 20 × 10, centred from x = 0 to 20, and the clip cuts it to 5 to
    // 15. The seam between red and blue stays at x = 10.
    auto fill = scene(2, true);
    expectProbes(*fill, { { 6, 6, red }, { 14, 14, blue }, { 3, 10, white }, { 17, 10, white } });
    // Without clipping, aspect fill overflows the view as on the device.
    auto overflowing = scene(2, false);
    expectProbes(*overflowing, { { 3, 10, red }, { 17, 10, blue } });
    // Both halves are squeezed to 5 points wide and reach the full height. Nothing spills out to x
    // = 3 although clipping is off.
    auto stretched = scene(0, false);
    expectProbes(*stretched, { { 6, 6, red }, { 14, 6, blue }, { 3, 10, white } });
}

TEST(Renderer, ACrossDissolveBlendsOldAndNewMidway)
{
    auto root = backdrop(10, 10, white);
    auto view = ImageView::create(solidImage(10, 10, premultiplied(red)));
    root->addSubview(view);
    // The clock is read before the transition is set up, and the pictures are then drawn at
    // offsets from that reading.
    double start = RunLoop::main().now();
    ViewAnimation::transition(*view, 0.2, ViewAnimation::transitionCrossDissolve, [&] { view->setImage(solidImage(10, 10, premultiplied(blue))); }, {});
    expectProbes(*draw(*root, 1, start), { { 5, 5, red } });
    // Green must be 0 here: the two images are mixed with each other, half and half. Drawing each
    // at half opacity over the white backdrop would let some of it through, giving about (128, 64,
    // 191).
    expectProbes(*draw(*root, 1, start + 0.1), { { 5, 5, { 128, 0, 128, 255 } } });
    expectProbes(*draw(*root, 1, start + 0.2), { { 5, 5, blue } });
}

TEST(Renderer, ACrossDissolveToNoImageFadesTheOldOneOut)
{
    auto root = backdrop(10, 10, white);
    auto view = ImageView::create(solidImage(10, 10, premultiplied(black)));
    root->addSubview(view);
    double start = RunLoop::main().now();
    ViewAnimation::transition(*view, 0.2, ViewAnimation::transitionCrossDissolve, [&] { view->setImage(nullptr); }, {});
    // A quarter of the way through, the black image still has 0.75 of its opacity, so 255 × 0.25,
    // about 64, of the white shows.
    expectProbes(*draw(*root, 1, start + 0.05), { { 5, 5, { 64, 64, 64, 255 } } });
    expectProbes(*draw(*root, 1, start + 0.2), { { 5, 5, white } });
}

TEST(Renderer, AnAnimationIsDrawnAsItStandsAtTheMoment)
{
    auto root = backdrop(40, 10, white);
    auto mover = square({ 0, 0, 10, 10 }, black);
    root->addSubview(mover);
    double start = RunLoop::main().now();
    ViewAnimation::animate(1, 0, [&] {
        mover->setFrame({ 30, 0, 10, 10 });
        mover->setBackgroundColor(colorOf(red));
    }, {});
    // Halfway the square spans x = 15 to 25 and its colour is halfway from black to red. Both the
    // start and the end position are empty, so frame and colour are seen to move together.
    auto middle = draw(*root, 1, start + 0.5);
    expectProbes(*middle, { { 5, 5, white }, { 20, 5, { 128, 0, 0, 255 } }, { 35, 5, white } });
    // Two seconds is past the one-second duration, so the view rests at its final frame and
    // colour.
    auto later = draw(*root, 1, start + 2);
    expectProbes(*later, { { 20, 5, white }, { 35, 5, red } });
}

TEST(Renderer, GradientLayersAndPatternColours)
{
    auto root = backdrop(20, 20, white);
    auto gradient = GradientLayer::create();
    gradient->setFrame({ 0, 0, 10, 20 });
    gradient->setColors({ Color::black(), Color::white() });
    root->layer().addSublayer(gradient);
    // A 2 × 2 checker tiles the right half.
    auto checker = imageFromColours(2, 2, 1, [](uint32_t x, uint32_t y) { return (x + y) % 2 ? blue : red; });
    auto tiled = View::create({ 10, 0, 10, 20 });
    tiled->setBackgroundColor(Color::pattern(checker));
    root->addSubview(tiled);
    auto image = draw(*root);
    // With no direction set, the gradient runs from top to bottom. The limits are loose because
    // the centre of the first row is already 0.5 / 20 of the way down, where red is about 6 and
    // not 0.
    EXPECT_LT(colourAt(*image, 5, 0.5).red, 20);
    EXPECT_GT(colourAt(*image, 5, 19.5).red, 235);
    // Within the tiled view, (13.5, 5.5) is column 3, row 5: the sum 8 is even, so red. One row
    // lower the sum is 9, so blue.
    expectProbes(*image, { { 10.5, 0.5, red }, { 11.5, 0.5, blue }, { 13.5, 5.5, red }, { 13.5, 6.5, blue } });
}

TEST(Renderer, TemplateImagesTakeTheTintColour)
{
    auto root = backdrop(10, 10, white);
    // The tint is set on the root and not on the image view, so the test also covers its
    // inheritance. Only the image's alpha matters: its black pixels turn green and its transparent
    // half stays empty.
    root->setTintColor(colorOf(green));
    auto shape = imageFromColours(10, 10, 1, [](uint32_t x, uint32_t) { return x < 5 ? black : transparent; })->withRenderingMode(Image::RenderingMode::AlwaysTemplate);
    root->addSubview(ImageView::create(shape));
    auto image = draw(*root);
    expectProbes(*image, { { 2, 5, green }, { 7, 5, white } });
}

TEST(Renderer, RunsTheLayoutPassBeforeDrawing)
{
    // A host view whose layout colours its first subview.
    static Class* cls = [] {
        Class* c = Class::define("RendererTestsLayoutView", View::staticClass());
        // The class is captured so that sendSuper starts from the class that defines the method;
        // taking it from self would go wrong for a subclass.
        c->setMethod("layoutSubviews", method<void(Id)>([c](Id self) {
            sendSuper(c, self, "layoutSubviews");
            auto view = cast<View>(self);
            view->subviews()[0]->setFrame(view->bounds());
        }));
        return c;
    }();
    auto root = backdrop(10, 10, white);
    auto host = cast<View>(send<Id>(send<Id>(cls, "alloc"), "initWithFrame:", Rect { 0, 0, 10, 10 }));
    // The subview starts with an empty frame and would draw nothing. Red can appear only if draw
    // runs layoutSubviews first, which also needs this subview to exist at index 0.
    host->addSubview(square({}, red));
    root->addSubview(host);
    expectProbes(*draw(*root), { { 5, 5, red } });
}

TEST(Renderer, BadGeometryNeverCrashes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An empty view and one far too large for a bitmap (10^18 pixels) both yield no image instead
    // of a crash.
    EXPECT_FALSE(draw(*View::create()));
    EXPECT_FALSE(draw(*backdrop(1e9, 1e9, red)));
    auto root = backdrop(10, 10, blue);
    auto odd = square({ 2, 2, 5, 5 }, red);
    // A scale of zero has no inverse and leaves the view without area. Untransformed, it would
    // cover (5, 5) with red, so the blue probe shows that it draws nothing there.
    odd->setTransform(AffineTransform::scale(0, 0));
    root->addSubview(odd);
    auto nanView = square({ nan, nan, nan, nan }, red);
    nanView->layer().setCornerRadius(1e300);
    root->addSubview(nanView);
    root->addSubview(ImageView::create(Image::withoutBitmap({ 5, 5 }, 1)));
    // Even the time is not a number here, yet the picture must come out with its backdrop intact.
    auto image = draw(*root, nan);
    ASSERT_TRUE(image);
    expectProbes(*image, { { 5, 5, blue } });
}

TEST(Renderer, AScaleTransformShrinksAboutTheCentre)
{
    auto root = backdrop(20, 20, white);
    auto view = square({ 0, 0, 20, 20 }, red);
    view->setTransform(AffineTransform::scale(0.5, 0.5));
    root->addSubview(view);
    // Halving about the centre leaves 5 to 15. Halving about the origin would leave 0 to 10,
    // making (2, 2) red.
    expectProbes(*draw(*root), { { 2, 2, white }, { 10, 10, red }, { 5.5, 5.5, red }, { 15.5, 15.5, white } });
}

TEST(Renderer, WritesAPNGThatDecodesToTheSamePixels)
{
    auto root = backdrop(4, 4, red);
    auto image = draw(*root);
    auto path = std::filesystem::temp_directory_path() / "tessaline-renderer-test.png";
    ASSERT_TRUE(Renderer::writePNG(image.get(), path));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Removed before decoding, so that a failed decode leaves no file behind.
    std::filesystem::remove(path);
    // A failed decode becomes null, which the assertion below catches before the image is used.
    auto decoded = ImageCodec::decode(bytes.data(), bytes.size()).valueOr(nullptr);
    ASSERT_TRUE(decoded);
    expectProbes(*decoded, { { 1, 1, red } });
    EXPECT_FALSE(Renderer::writePNG(nullptr, path));
}

}
