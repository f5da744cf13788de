/*
 * Plays simulated touches on views with tap and pan recognisers and checks which actions fire,
 * when and with what state. A controller class defined at run time appends each action to a shared
 * list, which tests clear before the touches and read afterwards. Decisions that depend on
 * waiting, such as a single tap that must outlast a possible double tap, need the main run loop to
 * advance, so those tests call runFor before the final check.
 */
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A snapshot taken while the action runs, because the recogniser's state and positions change as
// the gesture goes on.
struct Received {
    std::string action;
    long state;
    Point location;
    Point translation;
};

std::vector<Received>& received()
{
    static std::vector<Received> list;
    return list;
}

Id newController()
{
    static Class* cls = [] {
        Class* c = Class::define("GestureTestsController", rootClass());
        auto record = [](const char* action) {
            // The closure keeps the bare pointer, which is valid because the names passed to
            // record are string literals.
            return method<void(Id, Id)>([action](Id, Id sender) {
                auto recognizer = cast<GestureRecognizer>(sender);
                auto pan = cast<PanGestureRecognizer>(sender);
                // The location is relative to the view the recogniser is attached to, not to the
                // root. Recognisers other than pans record a zero translation.
                received().push_back({ action, long(recognizer->state()), recognizer->locationInView(recognizer->view()),
                    pan ? pan->translationInView(nullptr) : Point() });
            });
        };
        c->setMethod("_tapAction:", record("tap"));
        c->setMethod("_flipsideAction:", record("flipside"));
        c->setMethod("handlePan:", record("pan"));
        return c;
    }();
    return send<Id>(cls, "new");
}

Id newTap(const Id& target, const char* action, long taps)
{
    Id recognizer = send<Id>(send<Id>(objc_getClass("UITapGestureRecognizer"), "alloc"), "initWithTarget:action:", target, action);
    send(recognizer, "setNumberOfTapsRequired:", taps);
    return recognizer;
}

std::vector<std::string> actions()
{
    std::vector<std::string> names;
    for (auto& entry : received())
        names.push_back(entry.action);
    return names;
}

// The themed cover's arrangement: a single tap that waits for the double tap to fail.
struct Cover {
    Ref<View> root = View::create({ 0, 0, 320, 568 });
    Ref<View> container = View::create({ 30, 100, 260, 260 });
    Id controller = newController();

    Cover()
    {
        root->addSubview(container);
        Id single = newTap(controller, "_tapAction:", 1);
        Id twice = newTap(controller, "_flipsideAction:", 2);
        send(single, "requireGestureRecognizerToFail:", twice);
        send(container, "addGestureRecognizer:", single);
        send(container, "addGestureRecognizer:", twice);
        // Clearing the list here gives each new Cover an empty record, whatever earlier tests left
        // behind.
        received().clear();
    }
};

TEST(TapGesture, ASingleTapFiresOnlyOnceTheDoubleTapHasFailed)
{
    Cover cover;
    TouchSimulator::tap(*cover.root, { 100, 200 });
    EXPECT_TRUE(received().empty());
    // Half the interval leaves time for a second tap, so the single tap still waits. The second
    // run brings the total to one and a half intervals, when the double tap has failed.
    RunLoop::main().runFor(TapGestureRecognizer::maximumTapInterval / 2);
    EXPECT_TRUE(received().empty());
    RunLoop::main().runFor(TapGestureRecognizer::maximumTapInterval);
    ASSERT_EQ(actions(), (std::vector<std::string> { "tap" }));
    EXPECT_EQ(received()[0].state, long(GestureRecognizer::State::Ended));
    // The container's origin is (30, 100), so the root's (100, 200) becomes (70, 100).
    EXPECT_EQ(received()[0].location, (Point { 70, 100 }));
}

TEST(TapGesture, ADoubleTapFiresTheDoubleTapAlone)
{
    Cover cover;
    TouchSimulator::tapView(*cover.container, 2);
    ASSERT_EQ(actions(), (std::vector<std::string> { "flipside" }));
    // No point is given to tapView, and the taps land at the middle of the 260 × 260 container.
    EXPECT_EQ(received()[0].location, (Point { 130, 130 }));
    // The wait would expose a single tap that fires late, after the double tap has already been
    // recognised.
    RunLoop::main().runFor(1);
    EXPECT_EQ(actions(), (std::vector<std::string> { "flipside" }));
}

// The host's own pair beside the cover's: whichever recogniser recognises
// first makes the undecided others fail, so each touch fires one action.
TEST(TapGesture, TwoPairsOnOneViewFireOneActionPerGesture)
{
    for (auto [taps, expected] : { std::pair<long, const char*> { 1, "tap" }, { 2, "flipside" } }) {
        // A fresh cover for each case keeps recognisers and pending taps of the first from
        // reaching the second. It already holds one pair, and the lines below add another with the
        // same actions.
        Cover cover;
        Id single = newTap(cover.controller, "_tapAction:", 1);
        Id twice = newTap(cover.controller, "_flipsideAction:", 2);
        send(single, "requireGestureRecognizerToFail:", twice);
        send(cover.container, "addGestureRecognizer:", single);
        send(cover.container, "addGestureRecognizer:", twice);
        TouchSimulator::tapView(*cover.container, taps);
        RunLoop::main().runFor(1);
        EXPECT_EQ(actions(), (std::vector<std::string> { expected })) << taps << " taps";
    }
}

TEST(TapGesture, TapsOutsideTheViewReachNothing)
{
    Cover cover;
    // The point is inside the root but outside the container, which holds all the recognisers.
    TouchSimulator::tap(*cover.root, { 10, 10 }, 2);
    RunLoop::main().runFor(1);
    EXPECT_TRUE(received().empty());
}

TEST(TapGesture, WithoutADependencyATapFiresAtOnceAndReachesAncestors)
{
    auto root = View::create({ 0, 0, 100, 100 });
    auto child = View::create({ 10, 10, 50, 50 });
    root->addSubview(child);
    Id controller = newController();
    root->addGestureRecognizer(cast<GestureRecognizer>(newTap(controller, "_tapAction:", 1)));
    received().clear();
    // The tap lands on the child, yet the recogniser on its superview fires for both taps. The run
    // loop is never advanced, so neither action waited.
    TouchSimulator::tap(*root, { 20, 20 }, 2);
    EXPECT_EQ(actions(), (std::vector<std::string> { "tap", "tap" }));
}

TEST(PanGesture, BeginsChangesAndEndsWithItsTranslation)
{
    auto root = View::create({ 0, 0, 200, 200 });
    Id controller = newController();
    auto pan = PanGestureRecognizer::create(controller, "handlePan:");
    root->addGestureRecognizer(pan);
    auto tap = TapGestureRecognizer::create(controller, "_tapAction:");
    root->addGestureRecognizer(tap);
    received().clear();
    TouchSimulator::pan(*root, { 10, 10 }, { 50, 10 }, 4);
    RunLoop::main().runFor(1);
    // The drag makes four moves of 10 points each: the first begins the pan, three change it, and
    // lifting ends it. The tap recogniser on the same view stays silent, even after the extra
    // second.
    ASSERT_EQ(actions(), (std::vector<std::string> { "pan", "pan", "pan", "pan", "pan" }));
    using State = GestureRecognizer::State;
    std::vector<long> states;
    for (auto& entry : received())
        states.push_back(entry.state);
    EXPECT_EQ(states, (std::vector<long> { long(State::Began), long(State::Changed), long(State::Changed), long(State::Changed), long(State::Ended) }));
    // The translation is the whole distance from the first touch, not just the last step.
    EXPECT_EQ(received().back().translation, (Point { 40, 0 }));
    EXPECT_EQ(received().back().location, (Point { 50, 10 }));
}

TEST(PanGesture, ATimedPanTakesItsTimeOnTheMainLoop)
{
    auto root = View::create({ 0, 0, 200, 200 });
    Id controller = newController();
    root->addGestureRecognizer(PanGestureRecognizer::create(controller, "handlePan:"));
    received().clear();
    double start = RunLoop::main().now();
    TouchSimulator::pan(*root, { 10, 10 }, { 50, 10 }, 4, 0.05);
    // A wait before each of the four moves and one before the finger lifts.
    EXPECT_NEAR(RunLoop::main().now() - start, 0.25, 1e-9);
    EXPECT_EQ(actions().size(), 5u);
}

TEST(PanGesture, ATouchThatBarelyMovesIsNoPan)
{
    auto root = View::create({ 0, 0, 200, 200 });
    Id controller = newController();
    root->addGestureRecognizer(PanGestureRecognizer::create(controller, "handlePan:"));
    received().clear();
    // Four points in all are too few to begin a pan, while the first 10-point move is enough in
    // the test above.
    TouchSimulator::pan(*root, { 10, 10 }, { 14, 10 }, 4);
    EXPECT_TRUE(received().empty());
}

}
