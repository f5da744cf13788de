/*
 * Changes views inside animation and transition bodies, then asks a Presentation what a view shows
 * at a chosen moment. The view takes its new values at once, and its recorded animations supply
 * the values in between. Tests read the main run loop's clock before the call and add an offset to
 * it, so most moments can be checked without waiting. Completions do need time to pass, and those
 * tests advance it with runFor.
 */
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Presentation.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

Class* viewClass()
{
    return objc_getClass("UIView");
}

// Taking std::function parameters converts each test's lambdas before they reach send, which then
// sees the same argument types in every call. A completion left out arrives as an empty function.
void animate(double duration, std::function<void()> body, std::function<void(bool)> completion = {})
{
    send(viewClass(), "animateWithDuration:animations:completion:", duration, std::move(body), std::move(completion));
}

// Moments are sums on a clock that has been running, so they are compared
// with a tolerance.
void expectRect(Rect actual, Rect expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

void expectColor(const Ref<Color>& color, double red, double green, double blue, double alpha)
{
    // No expected component is -1, so one that getRGBA leaves unwritten fails its check. The
    // assertion below returns from this helper only, and the calling test goes on.
    double r = -1, g = -1, b = -1, a = -1;
    ASSERT_TRUE(color && color->getRGBA(r, g, b, a));
    EXPECT_NEAR(r, red, 1e-9);
    EXPECT_NEAR(g, green, 1e-9);
    EXPECT_NEAR(b, blue, 1e-9);
    EXPECT_NEAR(a, alpha, 1e-9);
}

TEST(Animation, TheBodyRunsBeforeTheCallReturnsAndItsChangesAreRecorded)
{
    auto view = View::create({ 0, 0, 100, 100 });
    view->setBackgroundColor(Color::rgba(1, 0, 0, 1));
    double start = RunLoop::main().now();
    bool ran = false;
    send(viewClass(), "animateWithDuration:animations:", 0.4, std::function<void()>([&] {
        ran = true;
        send(view, "setFrame:", Rect { 100, 0, 200, 100 });
        send(view, "setAlpha:", 0.0);
        send(view, "setBackgroundColor:", Color::rgba(0, 0, 1, 1));
    }));
    ASSERT_TRUE(ran);
    // The model has the new values at once.
    EXPECT_EQ(view->frame(), (Rect { 100, 0, 200, 100 }));
    EXPECT_EQ(view->alpha(), 0);
    // One record for each changed property: frame, alpha and background colour. All three share
    // the start and duration of the call.
    ASSERT_EQ(view->animations().size(), 3u);
    for (auto& animation : view->animations()) {
        EXPECT_EQ(animation.start, start);
        EXPECT_EQ(animation.duration, 0.4);
    }

    // 0.1 s of 0.4 s is a quarter of the way, and the values move linearly: x goes 0 to 25 of 100,
    // the width 100 to 125 of 200, and alpha 1 to 0.75.
    Presentation quarter(start + 0.1);
    expectRect(quarter.frame(*view), { 25, 0, 125, 100 });
    EXPECT_NEAR(quarter.alpha(*view), 0.75, 1e-9);
    expectColor(quarter.backgroundColor(*view), 0.75, 0, 0.25, 1);
    // Outside the animation's span the values are the exact end points, so these comparisons need
    // no tolerance. The moment start + 0.4 already counts as finished.
    Presentation before(start - 0.1);
    EXPECT_EQ(before.frame(*view), (Rect { 0, 0, 100, 100 }));
    Presentation after(start + 0.4);
    EXPECT_EQ(after.frame(*view), (Rect { 100, 0, 200, 100 }));
    EXPECT_EQ(after.alpha(*view), 0);
}

TEST(Animation, CompletionRunsFromTheRunLoopWhenTheAnimationEnds)
{
    auto view = View::create();
    int completions = 0;
    animate(0.3, [&] { view->setAlpha(0.5); }, [&](bool finished) {
        EXPECT_TRUE(finished);
        ++completions;
    });
    EXPECT_EQ(completions, 0);
    // The two runs bracket the end at 0.3 s: after 0.2 s the completion is still pending, after
    // 0.4 s it has run once.
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(completions, 0);
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(completions, 1);
}

TEST(Animation, AChangeOutsideAnAnimationShowsAtOnce)
{
    auto view = View::create();
    double start = RunLoop::main().now();
    animate(1, [&] { view->setAlpha(0); });
    view->setAlpha(0.5);
    // Halfway from 1 to 0 is 0.5 as well, so it is the empty list that shows the direct change
    // dropped the running animation.
    EXPECT_TRUE(view->animations().empty());
    EXPECT_EQ(Presentation(start + 0.5).alpha(*view), 0.5);
}

TEST(Animation, TwoChangesInOneBodyMoveFromTheFirstValue)
{
    auto view = View::create();
    double start = RunLoop::main().now();
    animate(1, [&] {
        view->setAlpha(0.5);
        view->setAlpha(0);
    });
    // Halfway from the original 1 to the final 0 is 0.5. Had the second change started from the
    // first one's 0.5, this would be 0.25.
    EXPECT_NEAR(Presentation(start + 0.5).alpha(*view), 0.5, 1e-9);
}

TEST(Animation, ADelayedAnimationHoldsItsStartingValue)
{
    auto view = View::create();
    double start = RunLoop::main().now();
    send(viewClass(), "animateWithDuration:delay:options:animations:completion:", 1.0, 1.0, 0L,
        std::function<void()>([&] { view->setAlpha(0); }), std::function<void(bool)>());
    // The delay and the duration are 1 s each. At 0.5 s the delay still holds alpha at 1, and 1.5
    // s is halfway through the movement.
    EXPECT_EQ(Presentation(start + 0.5).alpha(*view), 1);
    EXPECT_NEAR(Presentation(start + 1.5).alpha(*view), 0.5, 1e-9);
}

TEST(Animation, ATintMovesFromTheInheritedOne)
{
    auto parent = View::create();
    parent->setTintColor(Color::rgba(0, 0, 0, 1));
    auto child = View::create();
    parent->addSubview(child);
    double start = RunLoop::main().now();
    animate(1, [&] { child->setTintColor(Color::rgba(1, 1, 1, 1)); });
    // The child had no tint of its own, so the movement starts from the parent's black, and
    // halfway to white is 0.5 in each colour component.
    expectColor(Presentation(start + 0.5).tintColor(*child), 0.5, 0.5, 0.5, 1);
}

TEST(Animation, HiddenAndTextAreRecordedButShowTheirNewValueFromTheStart)
{
    auto label = Label::create({}, "old");
    double start = RunLoop::main().now();
    animate(1, [&] {
        label->setHidden(true);
        label->setText("new");
    });
    // A flag and a string have no values in between, so each is recorded like other changes but
    // reads as its new value at the midpoint.
    EXPECT_EQ(label->animations().size(), 2u);
    Presentation middle(start + 0.5);
    EXPECT_TRUE(middle.isHidden(*label));
    EXPECT_EQ(middle.text(*label), "new");
}

TEST(Transition, ACrossDissolveKeepsTheOldImageUntilItEnds)
{
    auto old = Image::withoutBitmap({ 10, 10 }, 1);
    auto replacement = Image::withoutBitmap({ 20, 20 }, 1);
    auto view = ImageView::create(old);
    double start = RunLoop::main().now();
    int completions = 0;
    send(viewClass(), "transitionWithView:duration:options:animations:completion:", view, 0.2, ViewAnimation::transitionCrossDissolve,
        std::function<void()>([&] { send(view, "setImage:", replacement); }),
        std::function<void(bool)>([&](bool) { ++completions; }));
    EXPECT_EQ(view->image(), replacement);

    // The samples cover the first moment, the middle and a point just before the end, with
    // progress 0, 0.5 and 0.995.
    for (double elapsed : { 0.0, 0.1, 0.199 }) {
        SCOPED_TRACE("after " + std::to_string(elapsed) + " s");
        // The lambda confines a failed ASSERT_TRUE to one sample: it returns from the lambda, and
        // the loop goes on to the next moment.
        [&] {
            Presentation moment(start + elapsed);
            auto running = moment.runningTransition(*view);
            ASSERT_TRUE(running) << elapsed;
            EXPECT_NEAR(running->progress, elapsed / 0.2, 1e-9);
            // During the dissolve both images are available: before() gives the view as it was
            // when the transition began, and the moment itself already has the replacement.
            EXPECT_EQ(moment.before(*running->transition).image(*view), old);
            EXPECT_EQ(moment.image(*view), replacement);
        }();
    }
    // The end is exclusive, so at exactly 0.2 s no transition is running.
    Presentation end(start + 0.2);
    EXPECT_FALSE(end.runningTransition(*view));
    EXPECT_EQ(end.image(*view), replacement);

    RunLoop::main().runFor(0.1);
    EXPECT_EQ(completions, 0);
    RunLoop::main().runFor(0.2);
    EXPECT_EQ(completions, 1);
}

TEST(Transition, RecordsOnlyTheTransitioningSubtreeAndNeedsATransitionKind)
{
    auto container = View::create();
    auto inside = Label::create({}, "a");
    container->addSubview(inside);
    auto outside = Label::create({}, "x");
    double start = RunLoop::main().now();
    ViewAnimation::transition(*container, 1, ViewAnimation::transitionCrossDissolve, [&] {
        inside->setText("b");
        outside->setText("y");
    }, {});
    ASSERT_TRUE(container->transition());
    Presentation old = Presentation(start).before(*container->transition());
    // Both labels change in the body, but the old state covers only the container's subtree. The
    // label outside it therefore reads as its new text even in the old presentation.
    EXPECT_EQ(old.text(*inside), "a");
    EXPECT_EQ(old.text(*outside), "y");

    auto plain = ImageView::create();
    // Options of 0 name no kind of transition, so none is recorded on the view.
    ViewAnimation::transition(*plain, 1, 0, [&] { plain->setImage(Image::withoutBitmap({ 1, 1 }, 1)); }, {});
    EXPECT_FALSE(plain->transition());
}

}
