/*
 * Proves that toolkit classes answer messages sent by selector name just as their C++ members do.
 * Functions build lists of rows, where a row ties a class and its selectors to a check: a
 * hand-written lambda that mixes sends with direct member calls, or a helper that takes a getter,
 * perhaps a setter, and sample values. toolkitRows joins the lists, and a parameterised suite runs
 * each row as its own test. A separate test builds the same lists again to find selectors that
 * have no row. The rows share the application object, the main run loop and the list of recorded
 * senders, so what one leaves behind can be seen by the next.
 */
#include "SelectorRoundTrip.h"

#include "platform/foundation/String.h"
#include "platform/foundation/URL.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using namespace selector_tests;

namespace {

// Green, blue and alpha are fixed, so a different red is all it takes to make two sample colours
// distinct.
Ref<Color> colour(double red)
{
    return Color::rgba(red, 0.5, 0.25, 1);
}

// The side is also the size in points: an image view made from picture(12) is expected to be 12 by
// 12. Two sides, such as 4 and 8, give two images that can be told apart.
Ref<Image> picture(double side)
{
    return Image::withoutBitmap({ side, side }, 1);
}

// Passed as the last argument of the UIApplication property rows, so that they work on the one
// shared object instead of a fresh instance. The class name it is handed is ignored.
Id sharedApplication(const char*)
{
    return Application::shared();
}

// Gives the UIGestureRecognizer enabled row a concrete recogniser to work on. The class name it is
// handed, that of the base class, is ignored.
Id tapRecognizer(const char*)
{
    return newInstance("UITapGestureRecognizer");
}

// Creates an instance by its runtime class name and views it as T. The result of the cast isn't
// checked here, so className has to name T's own class or a subclass of it, and that class has to
// be registered already.
template<typename T>
Ref<T> made(const char* className)
{
    return cast<T>(newInstance(className));
}

// The senders of the actions a target received, in order.
std::vector<Id>& senders()
{
    // A single list for the whole process, built on first use. It keeps its contents from one test
    // to the next until newTarget empties it.
    static std::vector<Id> list;
    return list;
}

// Makes an object whose record: method notes who sent the action. It also empties the shared list,
// so a test has to create its targets before it fires anything: a target made between the firing
// and the check would wipe the evidence.
Id newTarget()
{
    // The lambda runs on the first call alone, so the class name is defined once however many
    // targets are made.
    static Class* cls = [] {
        Class* c = Class::define("SelectorTestsTarget", rootClass());
        // Notes the sender, not the receiver. When one control or recogniser fires at two targets,
        // the list holds the same sender twice, so tests tell the targets apart by count rather
        // than by content.
        c->setMethod("record:", method<void(Id, Id)>([](Id, Id sender) { senders().push_back(sender); }));
        return c;
    }();
    // Done on each call, not just the first, so a new test doesn't start with senders left by an
    // earlier one.
    senders().clear();
    return send<Id>(cls, "new");
}

// A view under a root, with a tap recogniser (and its target) on it.
struct Tapped {
    Ref<View> root = View::create({ 0, 0, 320, 480 });
    Ref<View> view = View::create({ 10, 20, 100, 100 });
    // Declared before recognizer because members are initialised in declaration order and
    // recognizer is built from this target.
    Id target = newTarget();
    Ref<TapGestureRecognizer> recognizer = TapGestureRecognizer::create(target, "record:");

    Tapped()
    {
        // The tap is simulated on root, so view has to be in its tree for the touch to reach the
        // recogniser.
        root->addSubview(view);
        view->addGestureRecognizer(recognizer);
    }
    // The point (40, 60) lies within view, which covers x from 10 to 110 and y from 20 to 120 in
    // root. In view's own coordinates that is (30, 40).
    void tap() { TouchSimulator::tap(*root, { 40, 60 }); }
};

// Two sibling views under a root, offset so that conversions in either
// direction and hit tests differ.
struct Tree {
    Ref<View> root = View::create({ 0, 0, 320, 480 });
    Ref<View> child = View::create({ 10, 20, 100, 100 });
    Ref<View> other = View::create({ 200, 300, 50, 50 });

    Tree()
    {
        // The order matters to the rows that insert, move or remove subviews: they expect to start
        // from child at index 0 and other at index 1.
        root->addSubview(child);
        root->addSubview(other);
    }
};

// Builds the UIView rows. The lambdas run later, when a row is proved, but the sample values
// handed to property are made now, while the list is being built. A name with a leading plus
// stands for a message to the class object; the selector actually sent has no plus.
std::vector<SelectorRow> viewRows()
{
    return {
        row("UIView", { "initWithFrame:" }, [] {
            Rect frame(3, 4, 50, 60);
            // What counts is the object that the initialiser returns, so the check is made on that
            // and not on the result of alloc.
            auto view = cast<View>(send<Id>(send<Id>(View::staticClass(), "alloc"), "initWithFrame:", frame));
            ASSERT_TRUE(view);
            EXPECT_EQ(view->frame(), frame);
        }),
        row("UIView", { "init" }, [] {
            // A subclass's initWithFrame: runs for a plain init.
            static Class* cls = [] {
                // Defined once and kept in a static, since the row may be proved more than once in
                // a process and the class name should be registered a single time.
                Class* c = Class::define("SelectorTestsFramedView", View::staticClass());
                // Ignores the rectangle it is given and hands a fixed one to the parent's
                // implementation. The captured class tells sendSuper where in the hierarchy this
                // method sits, so that the call goes on to UIView's version.
                c->setMethod("initWithFrame:", method<Id(Id, Rect)>([c](Id self, Rect) { return sendSuper<Id>(c, self, "initWithFrame:", Rect(1, 2, 3, 4)); }));
                return c;
            }();
            auto view = cast<View>(send<Id>(send<Id>(cls, "alloc"), "init"));
            ASSERT_TRUE(view);
            // Plain init was sent without a frame, so (1, 2, 3, 4) can only have come through the
            // override.
            EXPECT_EQ(view->frame(), Rect(1, 2, 3, 4));
        }),
        property<View>("UIView", "frame", "setFrame:", &View::frame, &View::setFrame, Rect(1, 2, 30, 40), Rect(5, 6, 70, 80)),
        property<View>("UIView", "bounds", "setBounds:", &View::bounds, &View::setBounds, Rect(3, 4, 30, 40), Rect(7, 8, 50, 60)),
        property<View>("UIView", "center", "setCenter:", &View::center, &View::setCenter, Point { 11, 12 }, Point { 21, 22 }),
        property<View>("UIView", "transform", "setTransform:", &View::transform, &View::setTransform, AffineTransform::scale(2, 3), AffineTransform { 1, 0, 0, 1, 5, 6 }),
        row("UIView", { "convertPoint:toView:" }, [] {
            Tree tree;
            Point point { 1, 2 };
            // With child at (10, 20) and other at (200, 300), the point (1, 2) is (11, 22) in root
            // and (-189, -278) in other. The message has to agree with the member on this.
            EXPECT_EQ(send<Point>(tree.child, "convertPoint:toView:", point, tree.other), tree.child->convertPointToView(point, tree.other.get()));
        }),
        row("UIView", { "convertPoint:fromView:" }, [] {
            Tree tree;
            Point point { 1, 2 };
            // The opposite direction gives a different answer, so swapping the two conversions
            // would fail: (1, 2) in other is (201, 302) in root and (191, 282) in child.
            EXPECT_EQ(send<Point>(tree.child, "convertPoint:fromView:", point, tree.other), tree.child->convertPointFromView(point, tree.other.get()));
        }),
        row("UIView", { "convertRect:toView:" }, [] {
            Tree tree;
            Rect rect(1, 2, 3, 4);
            // The origin moves as a point does, to (-189, -278), and the size stays 3 by 4 because
            // neither view is scaled.
            EXPECT_EQ(send<Rect>(tree.child, "convertRect:toView:", rect, tree.other), tree.child->convertRectToView(rect, tree.other.get()));
        }),
        row("UIView", { "convertRect:fromView:" }, [] {
            Tree tree;
            Rect rect(1, 2, 3, 4);
            // From other to child, the origin (1, 2) becomes (191, 282) and the size is kept.
            EXPECT_EQ(send<Rect>(tree.child, "convertRect:fromView:", rect, tree.other), tree.child->convertRectFromView(rect, tree.other.get()));
        }),
        row("UIView", { "pointInside:withEvent:" }, [] {
            auto view = View::create({ 50, 50, 10, 10 });
            // The point is in the view's own coordinates, so (5, 5) is inside a 10 by 10 view even
            // though its frame starts at (50, 50).
            EXPECT_TRUE(send<bool>(view, "pointInside:withEvent:", Point { 5, 5 }, nullptr));
            // The point (55, 55) would be inside the frame but is outside the bounds. It catches
            // an implementation that tests against the wrong rectangle.
            EXPECT_FALSE(send<bool>(view, "pointInside:withEvent:", Point { 55, 55 }, nullptr));
        }),
        row("UIView", { "hitTest:withEvent:" }, [] {
            Tree tree;
            // The point lies 10 in from the top left corner of other, which starts at (200, 300),
            // and well clear of child, which ends at (110, 120). The deepest view hit is expected,
            // not root itself.
            EXPECT_EQ(send<Id>(tree.root, "hitTest:withEvent:", Point { 210, 310 }, nullptr), Id(tree.other));
        }),
        row("UIView", { "superview" }, [] {
            Tree tree;
            EXPECT_EQ(send<Id>(tree.child, "superview"), Id(tree.root));
        }),
        row("UIView", { "subviews" }, [] {
            Tree tree;
            // The message answers with an object, so fromMessage turns it back into the C++ list
            // type before the comparison. Order counts as well as content.
            EXPECT_EQ(fromMessage<std::vector<Ref<View>>>(send<Id>(tree.root, "subviews")), tree.root->subviews());
        }),
        row("UIView", { "window" }, [] {
            auto window = Window::create({ 0, 0, 100, 100 });
            auto view = View::create();
            window->addSubview(view);
            EXPECT_EQ(send<Id>(view, "window"), Id(window));
        }),
        row("UIView", { "addSubview:" }, [] {
            Tree tree;
            auto view = View::create();
            send(tree.root, "addSubview:", view);
            // A view added last sits at the end of the list, which is the front.
            EXPECT_EQ(tree.root->subviews().back(), view);
        }),
        row("UIView", { "insertSubview:atIndex:" }, [] {
            Tree tree;
            auto view = View::create();
            // The index is passed as a long, as are the other integers sent in these rows. Index 1
            // falls between the two existing children, so neither appending nor prepending would
            // pass.
            send(tree.root, "insertSubview:atIndex:", view, 1L);
            EXPECT_EQ(tree.root->subviews(), (std::vector<Ref<View>> { tree.child, view, tree.other }));
        }),
        row("UIView", { "insertSubview:belowSubview:" }, [] {
            Tree tree;
            auto view = View::create();
            send(tree.root, "insertSubview:belowSubview:", view, tree.child);
            // Later in the list means nearer the front, so going below child puts the new view at
            // index 0 and pushes child to 1.
            EXPECT_EQ(tree.root->subviews(), (std::vector<Ref<View>> { view, tree.child, tree.other }));
        }),
        row("UIView", { "insertSubview:aboveSubview:" }, [] {
            Tree tree;
            auto view = View::create();
            send(tree.root, "insertSubview:aboveSubview:", view, tree.child);
            // Above child means directly after it, not at the front of everything: other still
            // comes last. That separates this from a plain addSubview:.
            EXPECT_EQ(tree.root->subviews(), (std::vector<Ref<View>> { tree.child, view, tree.other }));
        }),
        row("UIView", { "removeFromSuperview" }, [] {
            Tree tree;
            send(tree.child, "removeFromSuperview");
            EXPECT_EQ(tree.root->subviews(), (std::vector<Ref<View>> { tree.other }));
        }),
        row("UIView", { "bringSubviewToFront:" }, [] {
            Tree tree;
            // Moves child because it starts at the back. Moving other, which is in front already,
            // would look the same as doing nothing.
            send(tree.root, "bringSubviewToFront:", tree.child);
            EXPECT_EQ(tree.root->subviews(), (std::vector<Ref<View>> { tree.other, tree.child }));
        }),
        row("UIView", { "sendSubviewToBack:" }, [] {
            Tree tree;
            // Moves other because it starts in front, so the expected order differs from the
            // starting one here too.
            send(tree.root, "sendSubviewToBack:", tree.other);
            EXPECT_EQ(tree.root->subviews(), (std::vector<Ref<View>> { tree.other, tree.child }));
        }),
        row("UIView", { "isDescendantOfView:" }, [] {
            Tree tree;
            EXPECT_TRUE(send<bool>(tree.child, "isDescendantOfView:", tree.root));
            // Asking the question the other way round catches an implementation that has receiver
            // and argument swapped, or one that answers yes to everything.
            EXPECT_FALSE(send<bool>(tree.root, "isDescendantOfView:", tree.child));
        }),
        row("UIView", { "gestureRecognizers" }, [] {
            Tapped tapped;
            EXPECT_EQ(fromMessage<std::vector<Ref<GestureRecognizer>>>(send<Id>(tapped.view, "gestureRecognizers")),
                (std::vector<Ref<GestureRecognizer>> { tapped.recognizer }));
        }),
        row("UIView", { "addGestureRecognizer:" }, [] {
            auto view = View::create();
            // No target is needed, since this row looks at the attachment and fires nothing.
            auto recognizer = TapGestureRecognizer::create(nullptr, "record:");
            send(view, "addGestureRecognizer:", recognizer);
            EXPECT_EQ(view->gestureRecognizers(), (std::vector<Ref<GestureRecognizer>> { recognizer }));
            // Attaching has to work in both directions: the view lists the recogniser, and the
            // recogniser points back at the view.
            EXPECT_EQ(recognizer->view(), view.get());
        }),
        row("UIView", { "removeGestureRecognizer:" }, [] {
            Tapped tapped;
            send(tapped.view, "removeGestureRecognizer:", tapped.recognizer);
            EXPECT_TRUE(tapped.view->gestureRecognizers().empty());
        }),
        property<View>("UIView", "isHidden", "setHidden:", &View::isHidden, &View::setHidden, true, false),
        property<View>("UIView", "hidden", "setHidden:", &View::isHidden, &View::setHidden, true, false),
        property<View>("UIView", "alpha", "setAlpha:", &View::alpha, &View::setAlpha, 0.25, 0.75),
        property<View>("UIView", "backgroundColor", "setBackgroundColor:", &View::backgroundColor, &View::setBackgroundColor, colour(0.1), colour(0.2)),
        property<View>("UIView", "tintColor", "setTintColor:", &View::tintColor, &View::setTintColor, colour(0.3), colour(0.4)),
        property<View>("UIView", "autoresizingMask", "setAutoresizingMask:", &View::autoresizingMask, &View::setAutoresizingMask, 18L, 45L),
        property<View>("UIView", "contentMode", "setContentMode:", &View::contentMode, &View::setContentMode, 4L, 7L),
        property<View>("UIView", "clipsToBounds", "setClipsToBounds:", &View::clipsToBounds, &View::setClipsToBounds, true, false),
        property<View>("UIView", "isUserInteractionEnabled", "setUserInteractionEnabled:", &View::isUserInteractionEnabled, &View::setUserInteractionEnabled, false, true),
        property<View>("UIView", "tag", "setTag:", &View::tag, &View::setTag, 41L, 97L),
        row("UIView", { "layer" }, [] {
            auto view = View::create();
            // layer() returns a reference, so comparing addresses proves that the message hands
            // out the view's own layer and not another one with equal values.
            EXPECT_EQ(send<Id>(view, "layer").get(), &view->layer());
        }),
        row("UIView", { "setNeedsLayout" }, [] {
            auto view = View::create();
            // Clears the flag first. A new view might need layout already, and then the check
            // below would pass whatever the message did.
            view->layoutIfNeeded();
            send(view, "setNeedsLayout");
            EXPECT_TRUE(view->needsLayout());
        }),
        row("UIView", { "layoutIfNeeded" }, [] {
            auto view = View::create();
            // Sets the flag first, so that its being clear afterwards is the work of the message.
            view->setNeedsLayout();
            send(view, "layoutIfNeeded");
            EXPECT_FALSE(view->needsLayout());
        }),
        row("UIView", { "layoutSubviews" }, [] {
            // A slider places its thumb in its own layoutSubviews.
            auto slider = Slider::create({ 0, 0, 200, 30 });
            // The twin gets the same frame and value but is laid out through the member, which
            // gives a reference position without writing any thumb geometry into the test.
            auto twin = Slider::create({ 0, 0, 200, 30 });
            slider->setValue(1);
            twin->setValue(1);
            // Reads the thumb view through its instance variable, by name, so the test depends on
            // that name.
            auto thumb = [](const Ref<Slider>& s) { return cast<View>(ivarNamed(s, "_thumbView"))->frame(); };
            // Has to be read after the value is set and before layout is sent. The thumb is
            // expected to move in layoutSubviews, and this is the position it moves from.
            Rect before = thumb(slider);
            send(slider, "layoutSubviews");
            twin->layoutSubviews();
            // Without this check, a message that did nothing could go unnoticed if the member did
            // nothing either.
            EXPECT_NE(thumb(slider), before);
            EXPECT_EQ(thumb(slider), thumb(twin));
        }),
        row("UIView", { "sizeThatFits:" }, [] {
            auto label = Label::create({ 0, 0, 10, 10 }, "Wide enough text");
            // The fitting size depends on the font's measurements, so the member's answer serves
            // as the expected value rather than fixed numbers.
            EXPECT_EQ(send<Size>(label, "sizeThatFits:", Size { 500, 500 }), label->sizeThatFits({ 500, 500 }));
        }),
        row("UIView", { "sizeToFit" }, [] {
            auto label = Label::create({ 3, 4, 10, 10 }, "Wide enough text");
            send(label, "sizeToFit");
            // The origin (3, 4) stays put and only the size changes, to the one sizeThatFits gives
            // for an empty size.
            EXPECT_EQ(label->frame(), Rect(Point { 3, 4 }, label->sizeThatFits({})));
        }),
        row("UIView", { "+animateWithDuration:animations:" }, [] {
            auto view = View::create();
            // The lambda is wrapped in std::function explicitly, so that the argument travels as
            // that type and not as the lambda's own unnamed one.
            send(View::staticClass(), "animateWithDuration:animations:", 0.5, std::function<void()>([&] { view->setAlpha(0.2); }));
            // The new alpha can be read at once, before the run loop has moved. The change over
            // time exists separately, as the recorded animation.
            EXPECT_EQ(view->alpha(), 0.2);
            ASSERT_EQ(view->animations().size(), 1u);
            EXPECT_EQ(view->animations()[0].duration, 0.5);
        }),
        row("UIView", { "+animateWithDuration:animations:completion:" }, [] {
            auto view = View::create();
            bool finished = false;
            send(View::staticClass(), "animateWithDuration:animations:completion:", 0.5, std::function<void()>([&] { view->setAlpha(0.2); }),
                std::function<void(bool)>([&](bool done) { finished = done; }));
            // The size is asserted and not merely expected, because the next line reads element 0
            // and would be out of range on an empty list.
            ASSERT_EQ(view->animations().size(), 1u);
            EXPECT_EQ(view->animations()[0].duration, 0.5);
            // The completion arrives as the main run loop runs, so the loop is taken through the
            // whole 0.5 first. It must happen inside this body, since the completion writes to a
            // local captured by reference.
            RunLoop::main().runFor(0.5);
            EXPECT_TRUE(finished);
        }),
        row("UIView", { "+animateWithDuration:delay:options:animations:completion:" }, [] {
            auto view = View::create();
            bool finished = false;
            // Read before the message, to work out the expected start. The exact comparison below
            // relies on the loop's clock standing still until the loop is run.
            double now = RunLoop::main().now();
            // Duration comes before delay in this selector. The two values differ, 0.5 and 0.25,
            // so mixing them up shows in the recorded start and duration.
            send(View::staticClass(), "animateWithDuration:delay:options:animations:completion:", 0.5, 0.25, 0L, std::function<void()>([&] { view->setAlpha(0.2); }),
                std::function<void(bool)>([&](bool done) { finished = done; }));
            ASSERT_EQ(view->animations().size(), 1u);
            EXPECT_EQ(view->animations()[0].start, now + 0.25);
            EXPECT_EQ(view->animations()[0].duration, 0.5);
            // The delay counts too: 0.25 of waiting and 0.5 of animation make 0.75 before the
            // completion is due.
            RunLoop::main().runFor(0.75);
            EXPECT_TRUE(finished);
        }),
        row("UIView", { "+transitionWithView:duration:options:animations:completion:" }, [] {
            auto view = View::create();
            bool finished = false;
            // The transition kind sits in the option mask from bit 20 upwards, so kind 5 becomes
            // 5242880, the value UIKit uses for a cross dissolve.
            long crossDissolve = 5L << 20;
            send(View::staticClass(), "transitionWithView:duration:options:animations:completion:", view, 0.5, crossDissolve,
                std::function<void()>([&] { view->setAlpha(0.2); }), std::function<void(bool)>([&](bool done) { finished = done; }));
            EXPECT_EQ(view->alpha(), 0.2);
            // Asserted because the next line looks through the transition and needs one to exist.
            ASSERT_TRUE(view->transition());
            EXPECT_EQ(view->transition()->duration, 0.5);
            RunLoop::main().runFor(0.5);
            EXPECT_TRUE(finished);
        }),
    };
}

// Builds the rows for layers and gradient layers. For bounds, the row has just a getter to prove,
// so the layer is first given a frame of 30 by 40 through setFrame, which moves bounds away from
// its default.
std::vector<SelectorRow> layerRows()
{
    return {
        row("CALayer", { "+layer" }, [] {
            EXPECT_TRUE(cast<Layer>(send<Id>(Layer::staticClass(), "layer")));
            // Sent to a subclass, the same class method has to make an instance of the class that
            // received it. One that simply built a plain layer would pass the check above and fail
            // this one.
            EXPECT_TRUE(cast<GradientLayer>(send<Id>(GradientLayer::staticClass(), "layer")));
        }),
        property<Layer>("CALayer", "frame", "setFrame:", &Layer::frame, &Layer::setFrame, Rect(1, 2, 30, 40), Rect(5, 6, 70, 80)),
        reading<Layer>("CALayer", "bounds", &Layer::bounds, [](Layer& layer) { layer.setFrame({ 5, 6, 30, 40 }); }),
        property<Layer>("CALayer", "opacity", "setOpacity:", &Layer::opacity, &Layer::setOpacity, 0.25, 0.75),
        property<Layer>("CALayer", "isHidden", "setHidden:", &Layer::isHidden, &Layer::setHidden, true, false),
        property<Layer>("CALayer", "backgroundColor", "setBackgroundColor:", &Layer::backgroundColor, &Layer::setBackgroundColor, colour(0.1), colour(0.2)),
        property<Layer>("CALayer", "cornerRadius", "setCornerRadius:", &Layer::cornerRadius, &Layer::setCornerRadius, 3.0, 9.0),
        property<Layer>("CALayer", "borderWidth", "setBorderWidth:", &Layer::borderWidth, &Layer::setBorderWidth, 2.0, 5.0),
        property<Layer>("CALayer", "borderColor", "setBorderColor:", &Layer::borderColor, &Layer::setBorderColor, colour(0.3), colour(0.4)),
        property<Layer>("CALayer", "masksToBounds", "setMasksToBounds:", &Layer::masksToBounds, &Layer::setMasksToBounds, true, false),
        property<Layer>("CALayer", "contents", "setContents:", &Layer::contents, &Layer::setContents, picture(4), picture(8)),
        property<Layer>("CALayer", "affineTransform", "setAffineTransform:", &Layer::affineTransform, &Layer::setAffineTransform, AffineTransform::scale(2, 3),
            AffineTransform { 1, 0, 0, 1, 5, 6 }),
        property<Layer>("CALayer", "mask", "setMask:", &Layer::mask, &Layer::setMask, Layer::create(), Layer::create()),
        row("CALayer", { "superlayer" }, [] {
            auto layer = Layer::create();
            auto sublayer = Layer::create();
            layer->addSublayer(sublayer);
            EXPECT_EQ(send<Id>(sublayer, "superlayer"), Id(layer));
        }),
        row("CALayer", { "sublayers" }, [] {
            auto layer = Layer::create();
            layer->addSublayer(Layer::create());
            layer->addSublayer(Layer::create());
            // Two sublayers are used so that the comparison covers their order and not just their
            // presence.
            EXPECT_EQ(fromMessage<std::vector<Ref<Layer>>>(send<Id>(layer, "sublayers")), layer->sublayers());
        }),
        row("CALayer", { "addSublayer:" }, [] {
            auto layer = Layer::create();
            auto sublayer = Layer::create();
            send(layer, "addSublayer:", sublayer);
            EXPECT_EQ(layer->sublayers(), (std::vector<Ref<Layer>> { sublayer }));
        }),
        row("CALayer", { "insertSublayer:atIndex:" }, [] {
            auto layer = Layer::create();
            auto first = Layer::create();
            auto second = Layer::create();
            layer->addSublayer(first);
            layer->addSublayer(second);
            auto inserted = Layer::create();
            // Index 1 with two sublayers in place puts the new one in the middle, a result that
            // neither end of the list could give.
            send(layer, "insertSublayer:atIndex:", inserted, 1L);
            EXPECT_EQ(layer->sublayers(), (std::vector<Ref<Layer>> { first, inserted, second }));
        }),
        row("CALayer", { "removeFromSuperlayer" }, [] {
            auto layer = Layer::create();
            auto sublayer = Layer::create();
            layer->addSublayer(sublayer);
            // Goes to the sublayer, not the parent; the effect is then read from the parent's
            // list.
            send(sublayer, "removeFromSuperlayer");
            EXPECT_TRUE(layer->sublayers().empty());
        }),
        property<GradientLayer>("CAGradientLayer", "colors", "setColors:", &GradientLayer::colors, &GradientLayer::setColors,
            std::vector<Ref<Color>> { colour(0.1), colour(0.2) }, std::vector<Ref<Color>> { colour(0.3) }),
        property<GradientLayer>("CAGradientLayer", "locations", "setLocations:", &GradientLayer::locations, &GradientLayer::setLocations,
            std::vector<double> { 0.25, 0.75 }, std::vector<double> { 0.5 }),
        property<GradientLayer>("CAGradientLayer", "startPoint", "setStartPoint:", &GradientLayer::startPoint, &GradientLayer::setStartPoint, Point { 0.1, 0.2 }, Point { 0.3, 0.4 }),
        property<GradientLayer>("CAGradientLayer", "endPoint", "setEndPoint:", &GradientLayer::endPoint, &GradientLayer::setEndPoint, Point { 0.6, 0.7 }, Point { 0.8, 0.9 }),
    };
}

// Builds the rows for controls, buttons and sliders. The keyed rows set and read their values for
// the highlighted state, which shows that the state argument gets through as well as the value.
// The state row sets two flags together, so an answer that reflected just one of them would not
// match.
std::vector<SelectorRow> controlRows()
{
    return {
        property<Control>("UIControl", "isEnabled", "setEnabled:", &Control::isEnabled, &Control::setEnabled, false, true),
        property<Control>("UIControl", "isSelected", "setSelected:", &Control::isSelected, &Control::setSelected, true, false),
        property<Control>("UIControl", "isHighlighted", "setHighlighted:", &Control::isHighlighted, &Control::setHighlighted, true, false),
        reading<Control>("UIControl", "state", &Control::state, [](Control& control) {
            control.setSelected(true);
            control.setHighlighted(true);
        }),
        row("UIControl", { "addTarget:action:forControlEvents:" }, [] {
            auto control = made<Control>("UIControl");
            Id target = newTarget();
            // The action goes as a selector name and the event as a plain long, the form in which
            // a message carries the enumeration.
            send(control, "addTarget:action:forControlEvents:", target, "record:", long(ControlEvent::ValueChanged));
            // Fires a different event first. Nothing may arrive, which proves that the event mask
            // got through the message and isn't ignored.
            control->sendActionsForControlEvents(ControlEvent::TouchUpInside);
            EXPECT_TRUE(senders().empty());
            control->sendActionsForControlEvents(ControlEvent::ValueChanged);
            // One entry, and it is the control itself: the action hands over its sender.
            EXPECT_EQ(senders(), (std::vector<Id> { control }));
        }),
        row("UIControl", { "removeTarget:action:forControlEvents:" }, [] {
            auto control = made<Control>("UIControl");
            Id target = newTarget();
            control->addTarget(target, "record:", ControlEvent::ValueChanged);
            // Target, action and event all match what was registered above, so no registration is
            // left and the target drops out of the list.
            send(control, "removeTarget:action:forControlEvents:", target, "record:", long(ControlEvent::ValueChanged));
            EXPECT_TRUE(control->allTargets().empty());
        }),
        row("UIControl", { "allTargets" }, [] {
            auto control = made<Control>("UIControl");
            Id first = newTarget();
            Id second = newTarget();
            control->addTarget(first, "record:", ControlEvent::ValueChanged);
            // Registered for another event on purpose: the list has to gather targets across
            // events.
            control->addTarget(second, "record:", ControlEvent::TouchDown);
            EXPECT_EQ(fromMessage<std::vector<Id>>(send<Id>(control, "allTargets")), control->allTargets());
            // The comparison above would also hold between two empty lists, so the count is
            // checked on its own.
            EXPECT_EQ(control->allTargets().size(), 2u);
        }),
        row("UIControl", { "sendActionsForControlEvents:" }, [] {
            auto control = made<Control>("UIControl");
            Id target = newTarget();
            control->addTarget(target, "record:", ControlEvent::ValueChanged);
            send(control, "sendActionsForControlEvents:", long(ControlEvent::ValueChanged));
            EXPECT_EQ(senders(), (std::vector<Id> { control }));
        }),
        row("UIButton", { "+buttonWithType:" }, [] {
            // Both types are asked for, because a method that ignored its argument would still get
            // one of them right.
            EXPECT_EQ(cast<Button>(send<Id>(Button::staticClass(), "buttonWithType:", 1L))->buttonType(), Button::Type::System);
            EXPECT_EQ(cast<Button>(send<Id>(Button::staticClass(), "buttonWithType:", 0L))->buttonType(), Button::Type::Custom);
        }),
        row("UIButton", { "buttonType" }, [] {
            auto button = Button::create(Button::Type::Custom);
            // Changes the type after creation, so the value read is neither the one the button was
            // made with nor a leftover default.
            button->setButtonType(Button::Type::System);
            EXPECT_EQ(send<long>(button, "buttonType"), long(Button::Type::System));
        }),
        keyedProperty<Button>("UIButton", "imageForState:", "setImage:forState:", &Button::imageForState, &Button::setImage, ControlState::Highlighted, picture(4),
            picture(8)),
        keyedProperty<Button>("UIButton", "backgroundImageForState:", "setBackgroundImage:forState:", &Button::backgroundImageForState, &Button::setBackgroundImage,
            ControlState::Highlighted, picture(4), picture(8)),
        keyedProperty<Button>("UIButton", "titleForState:", "setTitle:forState:", &Button::titleForState, &Button::setTitle, ControlState::Highlighted,
            String::make("Play"), String::make("Pause")),
        keyedProperty<Button>("UIButton", "titleColorForState:", "setTitleColor:forState:", &Button::titleColorForState, &Button::setTitleColor,
            ControlState::Highlighted, colour(0.1), colour(0.2)),
        reading<Button>("UIButton", "currentImage", &Button::currentImage, [](Button& button) {
            // Each state gets an image of its own and the button is then highlighted, so the
            // answer should be the 8 point picture. Falling back to the normal state's image would
            // show as the 4 point one.
            button.setImage(picture(4), ControlState::Normal);
            button.setImage(picture(8), ControlState::Highlighted);
            button.setHighlighted(true);
        }),
        reading<Button>("UIButton", "currentBackgroundImage", &Button::currentBackgroundImage, [](Button& button) {
            button.setBackgroundImage(picture(4), ControlState::Normal);
            // Again the highlighted state has its own image, so the reading shows whether the
            // button's present state was used in the lookup.
            button.setBackgroundImage(picture(8), ControlState::Highlighted);
            button.setHighlighted(true);
        }),
        row("UIButton", { "currentTitle" }, [] {
            auto button = Button::create();
            button->setTitle(String::make("Play"), ControlState::Normal);
            button->setTitle(String::make("Pause"), ControlState::Highlighted);
            button->setHighlighted(true);
            // The message answers with a string object, which stringValue unwraps for comparison.
            // Seeing Pause rather than Play proves that the highlighted title was chosen.
            EXPECT_EQ(stringValue(send<Id>(button, "currentTitle")), "Pause");
        }),
        reading<Button>("UIButton", "currentTitleColor", &Button::currentTitleColor, [](Button& button) {
            button.setTitleColor(colour(0.1), ControlState::Normal);
            button.setTitleColor(colour(0.2), ControlState::Highlighted);
            button.setHighlighted(true);
        }),
        property<Slider>("UISlider", "value", "setValue:", &Slider::value, &Slider::setValue, 0.25, 0.75),
        row("UISlider", { "setValue:animated:" }, [] {
            auto slider = Slider::create();
            send(slider, "setValue:animated:", 0.25, true);
            // The value is expected straight after the message, with no run of the loop, even
            // though the change was asked to be animated.
            EXPECT_EQ(slider->value(), 0.25);
        }),
        property<Slider>("UISlider", "minimumValue", "setMinimumValue:", &Slider::minimumValue, &Slider::setMinimumValue, -3.0, -1.0),
        property<Slider>("UISlider", "maximumValue", "setMaximumValue:", &Slider::maximumValue, &Slider::setMaximumValue, 5.0, 9.0),
        keyedProperty<Slider>("UISlider", "minimumTrackImageForState:", "setMinimumTrackImage:forState:", &Slider::minimumTrackImageForState,
            &Slider::setMinimumTrackImage, ControlState::Highlighted, picture(4), picture(8)),
        keyedProperty<Slider>("UISlider", "maximumTrackImageForState:", "setMaximumTrackImage:forState:", &Slider::maximumTrackImageForState,
            &Slider::setMaximumTrackImage, ControlState::Highlighted, picture(4), picture(8)),
        keyedProperty<Slider>("UISlider", "thumbImageForState:", "setThumbImage:forState:", &Slider::thumbImageForState, &Slider::setThumbImage,
            ControlState::Highlighted, picture(4), picture(8)),
        reading<Slider>("UISlider", "currentMinimumTrackImage", &Slider::currentMinimumTrackImage,
            [](Slider& slider) { slider.setMinimumTrackImage(picture(4), ControlState::Normal); }),
        reading<Slider>("UISlider", "currentMaximumTrackImage", &Slider::currentMaximumTrackImage,
            [](Slider& slider) { slider.setMaximumTrackImage(picture(4), ControlState::Normal); }),
        reading<Slider>("UISlider", "currentThumbImage", &Slider::currentThumbImage, [](Slider& slider) { slider.setThumbImage(picture(4), ControlState::Normal); }),
        property<Slider>("UISlider", "minimumValueImage", "setMinimumValueImage:", &Slider::minimumValueImage, &Slider::setMinimumValueImage, picture(4), picture(8)),
        property<Slider>("UISlider", "maximumValueImage", "setMaximumValueImage:", &Slider::maximumValueImage, &Slider::setMaximumValueImage, picture(4), picture(8)),
        property<Slider>("UISlider", "minimumTrackTintColor", "setMinimumTrackTintColor:", &Slider::minimumTrackTintColor, &Slider::setMinimumTrackTintColor,
            colour(0.1), colour(0.2)),
        property<Slider>("UISlider", "maximumTrackTintColor", "setMaximumTrackTintColor:", &Slider::maximumTrackTintColor, &Slider::setMaximumTrackTintColor,
            colour(0.3), colour(0.4)),
        property<Slider>("UISlider", "thumbTintColor", "setThumbTintColor:", &Slider::thumbTintColor, &Slider::setThumbTintColor, colour(0.5), colour(0.6)),
    };
}

// Builds the rows for image views, labels, the status bar, fonts, view controllers and scroll
// views. Text properties have hand-written rows because the message side deals in string objects
// while the member side deals in C++ strings.
std::vector<SelectorRow> contentRows()
{
    return {
        row("UIImageView", { "initWithImage:" }, [] {
            auto image = picture(12);
            auto view = cast<ImageView>(send<Id>(send<Id>(ImageView::staticClass(), "alloc"), "initWithImage:", image));
            ASSERT_TRUE(view);
            EXPECT_EQ(view->image(), image);
            // The view takes its size from the image, 12 by 12, and starts at the origin, although
            // no frame was given.
            EXPECT_EQ(view->frame(), Rect(0, 0, 12, 12));
        }),
        property<ImageView>("UIImageView", "image", "setImage:", &ImageView::image, &ImageView::setImage, picture(4), picture(8)),
        property<ImageView>("UIImageView", "highlightedImage", "setHighlightedImage:", &ImageView::highlightedImage, &ImageView::setHighlightedImage, picture(4),
            picture(8)),
        property<ImageView>("UIImageView", "isHighlighted", "setHighlighted:", &ImageView::isHighlighted, &ImageView::setHighlighted, true, false),
        row("UILabel", { "text", "setText:" }, [] {
            auto label = made<Label>("UILabel");
            label->setText("Now playing");
            EXPECT_EQ(stringValue(send<Id>(label, "text")), "Now playing");
            // The second text differs from the first, so the check after it can't be satisfied by
            // the value that the member stored earlier.
            send(label, "setText:", String::make("Paused"));
            EXPECT_EQ(label->text(), "Paused");
        }),
        property<Label>("UILabel", "font", "setFont:", &Label::font, &Label::setFont, Font::system(12), Font::boldSystem(30)),
        property<Label>("UILabel", "textColor", "setTextColor:", &Label::textColor, &Label::setTextColor, colour(0.1), colour(0.2)),
        property<Label>("UILabel", "textAlignment", "setTextAlignment:", &Label::textAlignment, &Label::setTextAlignment, long(Label::Centre), long(Label::Right)),
        property<Label>("UILabel", "numberOfLines", "setNumberOfLines:", &Label::numberOfLines, &Label::setNumberOfLines, 0L, 2L),
        property<StatusBar>("UIStatusBar", "foregroundColor", "setForegroundColor:", &StatusBar::foregroundColor, &StatusBar::setForegroundColor, colour(0.1),
            colour(0.2)),
        property<StatusBar>("UIStatusBar", "style", "setStyle:", &StatusBar::style, &StatusBar::setStyle, 1L, 0L),
        property<StatusBar>("UIStatusBar", "showsLock", "setShowsLock:", &StatusBar::showsLock, &StatusBar::setShowsLock, true, false),
        row("UIFont", { "+fontWithName:size:" }, [] {
            // The thin faces the system's screens ask for by name; any other
            // name gets the system font.
            auto thin = cast<Font>(send<Id>(Font::staticClass(), "fontWithName:size:", String::make("HelveticaNeue-UltraLight"), 40.0));
            auto light = cast<Font>(send<Id>(Font::staticClass(), "fontWithName:size:", String::make("HelveticaNeue-Light"), 25.0));
            auto other = cast<Font>(send<Id>(Font::staticClass(), "fontWithName:size:", String::make("Courier"), 12.0));
            // All three are checked before use, since the lines below look through each of them.
            ASSERT_TRUE(thin && light && other);
            EXPECT_EQ(thin->weight(), Font::Weight::Thin);
            EXPECT_EQ(light->weight(), Font::Weight::Light);
            EXPECT_EQ(thin->pointSize(), 40);
            // An unknown name still gives a usable font: the regular weight at the size asked for,
            // not a null result.
            EXPECT_EQ(other->weight(), Font::Weight::Regular);
            EXPECT_EQ(other->pointSize(), 12);
        }),
        property<ViewController>("UIViewController", "view", "setView:", &ViewController::view, &ViewController::setView, View::create(), View::create()),
        reading<ViewController>("UIViewController", "isViewLoaded", &ViewController::isViewLoaded, [](ViewController& controller) { controller.setView(View::create()); }),
        row("UIViewController", { "loadView", "viewDidLoad", "viewWillAppear:", "viewDidAppear:", "viewWillDisappear:", "viewDidDisappear:" }, [] {
            Id controller = newInstance("UIViewController");
            // These are sent before loadView to show that they are answered on a controller
            // without a view and don't cause one to be made.
            for (const char* selector : { "viewWillAppear:", "viewDidAppear:", "viewWillDisappear:", "viewDidDisappear:" })
                send(controller, selector, true);
            send(controller, "viewDidLoad");
            // Asks isViewLoaded and not view(), because view() makes a view when there is none, as
            // the presentation row relies on.
            EXPECT_FALSE(cast<ViewController>(controller)->isViewLoaded()) << "only loadView makes the view";
            send(controller, "loadView");
            auto view = cast<ViewController>(controller)->view();
            ASSERT_TRUE(view);
            // The view that loadView makes by default fills the main screen.
            EXPECT_EQ(view->frame(), Screen::main()->bounds());
        }),
        row("UIViewController", { "title", "setTitle:" }, [] {
            Id controller = newInstance("UIViewController");
            EXPECT_FALSE(send<Id>(controller, "title")) << "no title is nil";
            // Set and then read on both sides: the member returns a C++ string, the message a
            // string object.
            send(controller, "setTitle:", Id(String::make("Tessaline")));
            EXPECT_EQ(cast<ViewController>(controller)->title(), "Tessaline");
            EXPECT_TRUE(isEqualToString(send<Id>(controller, "title"), "Tessaline"));
        }),
        row("UIViewController", { "navigationController", "navigationItem" }, [] {
            Id controller = newInstance("UIViewController");
            EXPECT_FALSE(send<Id>(controller, "navigationController")) << "not pushed";
            Id item = send<Id>(controller, "navigationItem");
            ASSERT_TRUE(item);
            // Asked for twice, the item must be the same object, so that what is set on it the
            // first time is still there the second.
            EXPECT_EQ(send<Id>(controller, "navigationItem"), item) << "one item per controller";
        }),
        row("UIViewController", { "presentViewController:animated:completion:", "presentedViewController", "dismissViewControllerAnimated:completion:" }, [] {
            auto window = Window::create();
            Id presenting = newInstance("UIViewController");
            // The presenting controller's view goes into a window first. Calling view() also
            // creates it, since nothing has loaded it yet.
            window->addSubview(cast<ViewController>(presenting)->view());
            Id presented = newInstance("UIViewController");
            // Both completions add to the same counter, so the final value of 2 means one call for
            // the presentation and one for the dismissal.
            int completions = 0;
            send(presenting, "presentViewController:animated:completion:", presented, true, std::function<void()>([&] { ++completions; }));
            EXPECT_EQ(send<Id>(presenting, "presentedViewController"), presented);
            // Sent to the presented controller and not to the one that presented it, so the
            // request has to find its way back.
            send(presented, "dismissViewControllerAnimated:completion:", true, std::function<void()>([&] { ++completions; }));
            EXPECT_FALSE(send<Id>(presenting, "presentedViewController")) << "the presented controller asks its presenter";
            // No run loop is run in this row, so both completions must have been called by now,
            // although each change was asked to be animated.
            EXPECT_EQ(completions, 2);
        }),
        property<ScrollView>("UIScrollView", "contentSize", "setContentSize:", &ScrollView::contentSize, &ScrollView::setContentSize, Size { 960, 568 }, Size { 320, 1000 }),
        property<ScrollView>("UIScrollView", "contentOffset", "setContentOffset:", &ScrollView::contentOffset, &ScrollView::setContentOffset, Point { 320, 0 }, Point { 0, 40 }),
        property<ScrollView>("UIScrollView", "contentInset", "setContentInset:", &ScrollView::contentInset, &ScrollView::setContentInset, EdgeInsets { 64, 0, 49, 0 }, EdgeInsets { 0, 8, 0, 8 }),
        property<ScrollView>("UIScrollView", "isPagingEnabled", "setPagingEnabled:", &ScrollView::isPagingEnabled, &ScrollView::setPagingEnabled, true, false),
        row("UIScrollView", { "setContentOffset:animated:" }, [] {
            Id scroll = newInstance("UIScrollView");
            send(scroll, "setContentOffset:animated:", Point { 640, 0 }, true);
            // The offset reads as the final one at once, without waiting for any scrolling to be
            // played.
            EXPECT_EQ(cast<ScrollView>(scroll)->contentOffset(), (Point { 640, 0 }));
        }),
        row("UIFont", { "+systemFontOfSize:" }, [] {
            auto font = cast<Font>(send<Id>(Font::staticClass(), "systemFontOfSize:", 23.0));
            ASSERT_TRUE(font);
            EXPECT_EQ(font->pointSize(), 23);
            // Checked along with the size so that this row and the bold one can't both pass on the
            // same font.
            EXPECT_FALSE(font->isBold());
        }),
        row("UIFont", { "+boldSystemFontOfSize:" }, [] {
            auto font = cast<Font>(send<Id>(Font::staticClass(), "boldSystemFontOfSize:", 23.0));
            ASSERT_TRUE(font);
            EXPECT_EQ(font->pointSize(), 23);
            EXPECT_TRUE(font->isBold());
        }),
        row("UIFont", { "pointSize" }, [] { EXPECT_EQ(send<double>(Font::system(23), "pointSize"), 23); }),
        row("UIFont", { "fontWithSize:" }, [] {
            // Starts from a bold font because losing the weight while changing the size would not
            // show with a regular one.
            auto font = cast<Font>(send<Id>(Font::boldSystem(12), "fontWithSize:", 30.0));
            ASSERT_TRUE(font);
            EXPECT_EQ(font->pointSize(), 30);
            EXPECT_TRUE(font->isBold());
        }),
        row("UIFont", { "ascender", "descender", "lineHeight" }, [] {
            // The platform reports the descender below the baseline as negative.
            auto font = Font::system(23);
            EXPECT_EQ(send<double>(font, "ascender"), font->ascender());
            EXPECT_EQ(send<double>(font, "descender"), -font->descender());
            EXPECT_EQ(send<double>(font, "lineHeight"), font->lineHeight());
            // If the two measures were equal, a message that answered with the wrong one could
            // pass above. This keeps the earlier comparisons meaningful.
            EXPECT_NE(font->ascender(), font->descender());
        }),
    };
}

// Builds the rows for the application, windows, screen and device. The application object outlives
// each row, so the hand-written rows that change its status bar style or URL handler put the
// setting back before they end.
std::vector<SelectorRow> applicationRows()
{
    return {
        row("UIApplication", { "+sharedApplication" }, [] { EXPECT_EQ(send<Id>(Application::staticClass(), "sharedApplication"), Id(Application::shared())); }),
        row("UIApplication", { "windows" }, [] {
            // Kept in a local although it isn't read again: the application lists windows as plain
            // pointers and drops them when they go away, so this one has to stay alive for the
            // list to have something in it.
            auto window = Window::create();
            auto application = Application::shared();
            EXPECT_EQ(fromMessage<std::vector<Window*>>(send<Id>(application, "windows")), application->windows());
            EXPECT_FALSE(application->windows().empty());
        }),
        row("UIApplication", { "keyWindow" }, [] {
            auto window = Window::create();
            window->makeKeyWindow();
            EXPECT_EQ(send<Id>(Application::shared(), "keyWindow"), Id(window));
        }),
        property<Application>("UIApplication", "statusBarStyle", "setStatusBarStyle:", &Application::statusBarStyle, &Application::setStatusBarStyle, 1L, 0L,
            sharedApplication),
        row("UIApplication", { "setStatusBarStyle:animated:" }, [] {
            auto application = Application::shared();
            send(application, "setStatusBarStyle:animated:", 1L, true);
            EXPECT_EQ(application->statusBarStyle(), 1);
            // Puts the style back to 0, since later tests use the same application object.
            application->setStatusBarStyle(0);
        }),
        property<Application>("UIApplication", "isStatusBarHidden", "setStatusBarHidden:", &Application::isStatusBarHidden, &Application::setStatusBarHidden, true,
            false, sharedApplication),
        row("UIApplication", { "canOpenURL:", "openURL:" }, [] {
            auto application = Application::shared();
            std::vector<std::string> opened;
            // The handler holds a reference to the local list, so it must not stay installed after
            // this body returns.
            application->setURLHandler([&](const std::string& url) { opened.push_back(url); });
            EXPECT_TRUE(send<bool>(application, "canOpenURL:", Id(URL::make("https://example.org/a"))));
            EXPECT_FALSE(send<bool>(application, "canOpenURL:", Id(URL::make("nosuchapp:///x"))));
            EXPECT_TRUE(send<bool>(application, "openURL:", Id(URL::make("https://example.org/a"))));
            EXPECT_FALSE(send<bool>(application, "openURL:", Id(URL::make("nosuchapp:///x"))));
            // One entry after four messages: asking whether a URL can be opened doesn't open it,
            // and the refused URL never reached the handler.
            EXPECT_EQ(opened, std::vector<std::string> { "https://example.org/a" });
            // Must stay at the end of the body. The checks above are of the kind that carry on
            // after a failure, so a failed one doesn't skip this.
            application->setURLHandler(nullptr);
        }),
        row("UIWindow", { "rootViewController", "setRootViewController:" }, [] {
            auto window = Window::create();
            auto controller = ViewController::create();
            send(window, "setRootViewController:", Id(controller));
            EXPECT_EQ(send<Id>(window, "rootViewController"), Id(controller));
            // Setting the controller also installs its view: it becomes a child of the window and
            // is sized to the window's bounds.
            EXPECT_EQ(controller->view()->superview(), window.get());
            EXPECT_EQ(controller->view()->frame(), window->bounds());
        }),
        row("UIWindow", { "makeKeyAndVisible" }, [] {
            auto window = Window::create();
            send(window, "makeKeyAndVisible");
            // This selector does two things, and a new window starts hidden and not key, so each
            // half needs its own check.
            EXPECT_TRUE(window->isKeyWindow());
            EXPECT_FALSE(window->isHidden());
        }),
        row("UIWindow", { "makeKeyWindow" }, [] {
            auto window = Window::create();
            send(window, "makeKeyWindow");
            EXPECT_TRUE(window->isKeyWindow());
            // The difference from makeKeyAndVisible: becoming the key window doesn't show it.
            EXPECT_TRUE(window->isHidden());
        }),
        reading<Window>("UIWindow", "isKeyWindow", &Window::isKeyWindow, [](Window& window) { window.makeKeyWindow(); }),
        row("UIWindow", { "screen" }, [] {
            auto screen = cast<Screen>(send<Id>(Window::create(), "screen"));
            ASSERT_TRUE(screen);
            // Compares bounds rather than identity, so the row doesn't insist that the window
            // hands out the very same screen object.
            EXPECT_EQ(screen->bounds(), Screen::main()->bounds());
        }),
        row("UIScreen", { "+mainScreen", "bounds", "scale" }, [] {
            Id screen = send<Id>(Screen::staticClass(), "mainScreen");
            EXPECT_EQ(send<Rect>(screen, "bounds"), Screen::main()->bounds());
            EXPECT_EQ(send<double>(screen, "scale"), Screen::main()->scale());
        }),
        row("UIDevice", { "+currentDevice", "userInterfaceIdiom", "systemVersion", "model" }, [] {
            Id device = send<Id>(Device::staticClass(), "currentDevice");
            auto current = Device::current();
            EXPECT_EQ(send<long>(device, "userInterfaceIdiom"), long(current->userInterfaceIdiom()));
            EXPECT_EQ(stringValue(send<Id>(device, "systemVersion")), current->systemVersion());
            EXPECT_EQ(stringValue(send<Id>(device, "model")), current->model());
            // If version and model were the same text, answering one for the other would go unseen
            // in the checks above.
            EXPECT_NE(current->systemVersion(), current->model());
        }),
    };
}

// Builds the gesture rows. Most use the Tapped fixture and count recorded senders; remember that
// each new target, the fixture's own included, empties that list.
std::vector<SelectorRow> gestureRows()
{
    return {
        row("UIGestureRecognizer", { "initWithTarget:action:" }, [] {
            Tapped tapped;
            Id target = newTarget();
            // The initialiser belongs to the base class but is sent to a tap recogniser, since a
            // concrete one is needed for the simulated tap to be recognised.
            auto recognizer = cast<GestureRecognizer>(send<Id>(send<Id>(TapGestureRecognizer::staticClass(), "alloc"), "initWithTarget:action:", target, "record:"));
            ASSERT_TRUE(recognizer);
            // One touch fires one gesture: the fixture's own recogniser steps aside.
            tapped.view->removeGestureRecognizer(tapped.recognizer.get());
            tapped.view->addGestureRecognizer(recognizer);
            tapped.tap();
            // Counts this recogniser in particular, and wants exactly one, so a second firing for
            // the same tap would fail too.
            EXPECT_EQ(std::count(senders().begin(), senders().end(), Id(recognizer)), 1);
        }),
        row("UIGestureRecognizer", { "addTarget:action:" }, [] {
            Tapped tapped;
            // Created before the tap, because creating it clears the list.
            Id other = newTarget();
            send(tapped.recognizer, "addTarget:action:", other, "record:");
            tapped.tap();
            // One tap and two targets give two entries, both from the same recogniser. A single
            // entry would mean that the new target was ignored or had replaced the old one.
            EXPECT_EQ(senders().size(), 2u);
        }),
        row("UIGestureRecognizer", { "removeTarget:action:" }, [] {
            Tapped tapped;
            send(tapped.recognizer, "removeTarget:action:", tapped.target, "record:");
            tapped.tap();
            // The tap still happens, but the recogniser has no target left to tell.
            EXPECT_TRUE(senders().empty());
        }),
        row("UIGestureRecognizer", { "view" }, [] {
            Tapped tapped;
            EXPECT_EQ(send<Id>(tapped.recognizer, "view"), Id(tapped.view));
        }),
        row("UIGestureRecognizer", { "state" }, [] {
            // A pan under way: a tap would have reset by the time it is read.
            auto pan = PanGestureRecognizer::create(nullptr, "record:");
            auto view = View::create({ 0, 0, 100, 100 });
            view->addGestureRecognizer(pan);
            // The touches are fed to the recogniser directly, with no simulator. One move of 30
            // points sideways is enough to take it to the began state, and the touch is left down
            // so that it stays there.
            pan->touchBegan({ 10, 10 });
            pan->touchMoved({ 40, 10 });
            EXPECT_EQ(send<long>(pan, "state"), long(GestureRecognizer::State::Began));
        }),
        property<GestureRecognizer>("UIGestureRecognizer", "isEnabled", "setEnabled:", &GestureRecognizer::isEnabled, &GestureRecognizer::setEnabled, false, true,
            tapRecognizer),
        row("UIGestureRecognizer", { "requireGestureRecognizerToFail:" }, [] {
            Tapped tapped;
            // Needs two taps and has no target, so it adds nothing to the list: whatever is
            // recorded comes from the single tap recogniser.
            auto twice = TapGestureRecognizer::create(nullptr, "record:", 2);
            tapped.view->addGestureRecognizer(twice);
            send(tapped.recognizer, "requireGestureRecognizerToFail:", twice);
            tapped.tap();
            EXPECT_TRUE(senders().empty()) << "the single tap waits for the double tap to fail";
            // Runs just past the longest gap allowed between taps. Only then is it certain that no
            // second tap is coming, the double tap fails and the waiting single tap may fire.
            RunLoop::main().runFor(TapGestureRecognizer::maximumTapInterval + 0.01);
            EXPECT_EQ(senders().size(), 1u);
        }),
        row("UIGestureRecognizer", { "locationInView:" }, [] {
            Tapped tapped;
            tapped.tap();
            EXPECT_EQ(send<Point>(tapped.recognizer, "locationInView:", tapped.view), tapped.recognizer->locationInView(tapped.view.get()));
            // The view is offset by (10, 20), so its coordinates can't match those used when no
            // view is named. This shows that the argument has an effect and that the comparison
            // above isn't between two fixed answers.
            EXPECT_NE(tapped.recognizer->locationInView(tapped.view.get()), tapped.recognizer->locationInView(nullptr));
        }),
        property<TapGestureRecognizer>("UITapGestureRecognizer", "numberOfTapsRequired", "setNumberOfTapsRequired:", &TapGestureRecognizer::numberOfTapsRequired,
            &TapGestureRecognizer::setNumberOfTapsRequired, 2L, 3L),
        property<TapGestureRecognizer>("UITapGestureRecognizer", "numberOfTouchesRequired", "setNumberOfTouchesRequired:",
            &TapGestureRecognizer::numberOfTouchesRequired, &TapGestureRecognizer::setNumberOfTouchesRequired, 2L, 3L),
        row("UIPanGestureRecognizer", { "translationInView:", "setTranslation:inView:" }, [] {
            auto pan = made<PanGestureRecognizer>("UIPanGestureRecognizer");
            auto view = View::create();
            // Set through the member and read by message, then the other way round with new
            // numbers, so that neither direction is proved by the other's leftovers.
            pan->setTranslation({ 3, 4 }, view.get());
            EXPECT_EQ(send<Point>(pan, "translationInView:", view), (Point { 3, 4 }));
            send(pan, "setTranslation:inView:", Point { 5, 6 }, view);
            EXPECT_EQ(pan->translationInView(view.get()), (Point { 5, 6 }));
        }),
    };
}

// Joins the rows of the lists above into one. It is called twice, once to make the suite and once
// for the check that no selector is missing, and each call builds fresh rows and sample values. A
// class added to the toolkit belongs both in the array here and in one of the row functions.
std::vector<SelectorRow> toolkitRows()
{
    // Classes register on first use.
    Class* const classes[] = { View::staticClass(), Layer::staticClass(), GradientLayer::staticClass(), Control::staticClass(), Button::staticClass(),
        Slider::staticClass(), ImageView::staticClass(), Label::staticClass(), StatusBar::staticClass(), Font::staticClass(), Application::staticClass(),
        Window::staticClass(), Screen::staticClass(), Device::staticClass(), GestureRecognizer::staticClass(), TapGestureRecognizer::staticClass(),
        PanGestureRecognizer::staticClass(), ViewController::staticClass(), ScrollView::staticClass() };
    // The array is there for the calls that fill it. Rows make instances by class name, such as
    // UIControl, and that needs the class to be registered. The cast merely stops a warning about
    // an unused variable.
    static_cast<void>(classes);
    std::vector<SelectorRow> rows;
    // The functions are called in this order, which fixes the order of the tests but has no
    // bearing on what they prove.
    for (auto part : { viewRows, layerRows, controlRows, contentRows, applicationRows, gestureRows }) {
        auto more = part();
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

// Holds no state of its own; the row given as parameter carries everything a test needs.
class ToolkitSelector : public testing::TestWithParam<SelectorRow> { };

TEST_P(ToolkitSelector, ReachesItsMember)
{
    GetParam().prove();
}

// The rows are built when the suite is registered, before the first test body runs, so the class
// registration in toolkitRows takes place by then. GoogleTest needs the names from rowName to be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Toolkit, ToolkitSelector, testing::ValuesIn(toolkitRows()), rowName);

TEST(ToolkitSelectors, EveryOwnSelectorOfTheToolkitClassesHasARow)
{
    // Compared with an empty list instead of counted, so that a failure prints the names of the
    // selectors still without a row.
    EXPECT_EQ(unprovenSelectors(toolkitRows()), std::vector<std::string>());
}

TEST(Application, KeepsTheStatusBarInItsInstanceVariable)
{
    auto application = Application::shared();
    // Fetches the bar by the name of its instance variable, then changes it by message. The
    // application's own accessor has to show the same changes, which proves that both lead to one
    // object.
    Id bar = ivarNamed(application, "_statusBar");
    ASSERT_TRUE(cast<StatusBar>(bar));
    send(bar, "setForegroundColor:", Color::white());
    send(bar, "setTag:", 127123998L);
    EXPECT_EQ(application->statusBar()->tag(), 127123998);
    EXPECT_TRUE(colorsEqual(application->statusBar()->effectiveForegroundColor(), Color::white()));
    // A null colour removes the one set above, and the effective colour falls back from white to
    // black.
    send(bar, "setForegroundColor:", Id());
    // Puts the tag back to 0, because the bar belongs to the shared application and lives on after
    // this test.
    send(bar, "setTag:", 0L);
    EXPECT_TRUE(colorsEqual(application->statusBar()->effectiveForegroundColor(), Color::black()));
}

TEST(Application, KnowsItsWindowsWhileTheyLive)
{
    auto application = Application::shared();
    // Counts are compared with this starting value and not with fixed numbers, since the
    // application is shared and might have other windows at this point.
    size_t before = application->windows().size();
    {
        // The test's reference ends with the enclosing block, and that is what should make the
        // window go away.
        auto window = Window::create();
        EXPECT_TRUE(window->isHidden());
        send(window, "makeKeyAndVisible");
        EXPECT_FALSE(window->isHidden());
        EXPECT_EQ(send<Id>(application, "keyWindow"), Id(window));
        EXPECT_EQ(application->windows().size(), before + 1);
    }
    EXPECT_EQ(application->windows().size(), before);
    // The key window is given up together with the window itself, so the application isn't left
    // pointing at an object that has gone.
    EXPECT_EQ(application->keyWindow(), nullptr);
}

}
