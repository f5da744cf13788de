/*
 * Checks how tint, geometry, opacity, clipping, masks and sublayers behave when set on views,
 * layers and image views. The tests mix direct C++ calls with selector messages on the same
 * objects, so a value written by one route has to be readable by the other. Each test builds its
 * own objects and shares no state with the rest, but the steps inside a test build on one another
 * and cannot be reordered freely.
 */
#include "platform/runtime/Message.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

bool sameColor(const Ref<Color>& color, double red, double green, double blue, double alpha)
{
    double r, g, b, a;
    // The order of the terms matters: a null colour stops before the call, and the four doubles
    // hold nothing until getRGBA succeeds. The comparison is exact, so a component rounded to
    // float, such as 0.478, would fail.
    return color && color->getRGBA(r, g, b, a) && r == red && g == green && b == blue && a == alpha;
}

TEST(Tint, IsInheritedWhileUnsetAndTheWindowDefaultIsTheSystemBlue)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    auto middle = View::create();
    auto leaf = View::create();
    window->addSubview(middle);
    middle->addSubview(leaf);
    EXPECT_TRUE(sameColor(leaf->tintColor(), 0, 0.478, 1, 1));
    // The inherited colour is looked up, not stored in the leaf, which is why later changes higher
    // up can still reach it.
    EXPECT_EQ(leaf->ownTintColor(), nullptr);

    auto red = Color::rgba(1, 0, 0, 1);
    send(middle, "setTintColor:", red);
    EXPECT_EQ(send<Id>(leaf, "tintColor"), Id(red));
    auto green = Color::rgba(0, 1, 0, 1);
    leaf->setTintColor(green);
    EXPECT_EQ(leaf->tintColor(), green);
    // Clearing the leaf's own tint falls back to the nearest ancestor that has one, the red of the
    // middle view, not to the default.
    leaf->setTintColor(nullptr);
    EXPECT_EQ(leaf->tintColor(), red);
    leaf->removeFromSuperview();
    EXPECT_TRUE(sameColor(leaf->tintColor(), 0, 0.478, 1, 1));
}

TEST(ViewGeometry, FrameSizeSetsTheBoundsSizeAndKeepsTheBoundsOrigin)
{
    auto view = View::create({ 10, 20, 30, 40 });
    view->setBounds({ 5, 5, 30, 40 });
    view->setFrame({ 10, 20, 50, 60 });
    EXPECT_EQ(view->bounds(), (Rect { 5, 5, 50, 60 }));
    // The centre follows from the frame: 10 + 50 / 2 = 35 and 20 + 60 / 2 = 50.
    EXPECT_EQ(view->center(), (Point { 35, 50 }));
    view->setCenter({ 100, 100 });
    EXPECT_EQ(view->frame(), (Rect { 75, 70, 50, 60 }));
    // Bounds grow about the centre.
    view->setBounds({ 0, 0, 10, 20 });
    // The centre stays at 100, 100, so the origin becomes 100 - 10 / 2 = 95 and 100 - 20 / 2 = 90.
    EXPECT_EQ(view->frame(), (Rect { 95, 90, 10, 20 }));
}

TEST(ViewGeometry, BadNumbersNeverReachTheView)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    auto view = View::create();
    send(view, "setFrame:", Rect { nan, 5, infinity, 10 });
    // Only the bad components turn into 0; the finite 5 and 10 beside them are kept.
    EXPECT_EQ(view->frame(), (Rect { 0, 5, 0, 10 }));
    // A negative height is the band above the origin.
    view->setFrame({ 320, 568, 320, -600 });
    // The rectangle is stored with a positive height and the same area: the top edge moves to 568
    // - 600 = -32.
    EXPECT_EQ(view->frame(), (Rect { 320, -32, 320, 600 }));
    view->setAlpha(0.5);
    // A NaN alpha leaves the earlier value in place, whereas a finite one out of range, like the 7
    // below, is clamped.
    view->setAlpha(nan);
    EXPECT_EQ(view->alpha(), 0.5);
    view->setAlpha(7);
    EXPECT_EQ(view->alpha(), 1);
    view->layer().setCornerRadius(nan);
    EXPECT_EQ(view->layer().cornerRadius(), 0);
    view->setTransform({ nan, 0, 0, 1, 0, 0 });
    EXPECT_TRUE(view->transform().isIdentity());
}

TEST(ViewLayer, SharesTheViewsPropertiesAndKeepsItsOwn)
{
    auto view = View::create({ 0, 0, 100, 100 });
    Id layer = send<Id>(view, "layer");
    send(layer, "setOpacity:", 0.25);
    EXPECT_EQ(view->alpha(), 0.25);
    send(view, "setClipsToBounds:", true);
    EXPECT_TRUE(send<bool>(layer, "masksToBounds"));
    send(layer, "setFrame:", Rect { 1, 2, 3, 4 });
    EXPECT_EQ(view->frame(), (Rect { 1, 2, 3, 4 }));
    send(layer, "setCornerRadius:", 7.5);
    EXPECT_EQ(send<double>(layer, "cornerRadius"), 7.5);

    auto mask = cast<Layer>(send<Id>(objc_getClass("CALayer"), "layer"));
    ASSERT_TRUE(mask);
    auto contents = Image::withoutBitmap({ 3, 4 }, 2);
    send(mask, "setContents:", contents);
    send(mask, "setFrame:", Rect { 0, 0, 3, 4 });
    send(layer, "setMask:", mask);
    EXPECT_EQ(view->layer().mask(), mask);
    EXPECT_EQ(mask->contents(), contents);
    // A view's own layer cannot become a mask or a sublayer.
    auto other = View::create();
    // The refused layer must leave the earlier mask installed, not clear it.
    view->layer().setMask(Ref<Layer>::retain(&other->layer()));
    EXPECT_EQ(view->layer().mask(), mask);
    view->layer().addSublayer(Ref<Layer>::retain(&other->layer()));
    EXPECT_TRUE(view->layer().sublayers().empty());
}

TEST(ViewLayer, SublayerOrderAndCycles)
{
    auto root = Layer::create();
    auto a = Layer::create();
    auto b = Layer::create();
    root->addSublayer(a);
    root->insertSublayerAtIndex(b, 0);
    ASSERT_EQ(root->sublayers().size(), 2u);
    EXPECT_EQ(root->sublayers()[0], b);
    EXPECT_EQ(a->superlayer(), root.get());
    // The root already holds this layer, so accepting the root as its sublayer would close a loop.
    a->addSublayer(root);
    EXPECT_TRUE(a->sublayers().empty());
    b->removeFromSuperlayer();
    EXPECT_EQ(root->sublayers().size(), 1u);
    EXPECT_EQ(b->superlayer(), nullptr);
}

TEST(ImageViewBasics, InitWithImageTakesItsSizeAndScalesToFillByDefault)
{
    auto image = Image::withoutBitmap({ 40, 30 }, 2);
    Id view = send<Id>(send<Id>(objc_getClass("UIImageView"), "alloc"), "initWithImage:", image);
    ASSERT_TRUE(cast<ImageView>(view));
    EXPECT_EQ(send<Rect>(view, "frame"), (Rect { 0, 0, 40, 30 }));
    EXPECT_EQ(send<Id>(view, "image"), Id(image));
    EXPECT_EQ(send<long>(view, "contentMode"), 0);
    // Unknown modes are stored as given, neither rejected nor clamped.
    send(view, "setContentMode:", 99L);
    EXPECT_EQ(send<long>(view, "contentMode"), 99);
    send(view, "setImage:", Id());
    send(view, "sizeToFit");
    // With no image there is nothing to fit, so the old frame stays instead of collapsing to zero.
    EXPECT_EQ(send<Rect>(view, "frame"), (Rect { 0, 0, 40, 30 }));
}

}
