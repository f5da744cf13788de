/*
 * Checks controls from the sending of actions to the layout of a slider's parts. A target class
 * defined at run time appends a line to a shared list for each action it receives, so tests clear
 * the list right before the step they measure and then compare its contents. Touches come from
 * TouchSimulator, which takes points in the root view's coordinates.
 */
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<std::string>& actionsReceived()
{
    static std::vector<std::string> list;
    return list;
}

// A controller class as a host defines one: actions with and without the sender.
Id newControlTarget()
{
    static Class* cls = [] {
        Class* c = Class::define("ControlTestsTarget", rootClass());
        c->setMethod("pressed:", method<void(Id, Id)>([](Id, Id sender) {
            // The cast tells whether the sender really is a control, so a missing or wrong sender
            // shows up in the recorded text.
            actionsReceived().push_back(cast<Control>(sender) ? "pressed: control" : "pressed: ?");
        }));
        c->setMethod("changed", method<void(Id)>([](Id) { actionsReceived().push_back("changed"); }));
        c->setMethod("touched:forEvent:", method<void(Id, Id, Id)>([](Id, Id, Id) { actionsReceived().push_back("touched:forEvent:"); }));
        return c;
    }();
    return send<Id>(cls, "new");
}

TEST(TargetAction, SendsTheActionsRegisteredForTheEvents)
{
    auto control = cast<Control>(send<Id>(objc_getClass("UIControl"), "new"));
    ASSERT_TRUE(control);
    Id target = newControlTarget();
    send(control, "addTarget:action:forControlEvents:", target, "pressed:", long(ControlEvent::TouchUpInside));
    send(control, "addTarget:action:forControlEvents:", target, "changed", long(ControlEvent::ValueChanged));
    send(control, "addTarget:action:forControlEvents:", target, "touched:forEvent:", long(ControlEvent::TouchUpInside));
    actionsReceived().clear();
    send(control, "sendActionsForControlEvents:", long(ControlEvent::TouchUpInside));
    // Actions arrive in the order they were registered, and the one registered for ValueChanged
    // stays out.
    EXPECT_EQ(actionsReceived(), (std::vector<std::string> { "pressed: control", "touched:forEvent:" }));
    actionsReceived().clear();
    // Several events can be sent at once: the action runs because one bit of its mask matches, and
    // TouchDown has no action here.
    send(control, "sendActionsForControlEvents:", long(ControlEvent::ValueChanged | ControlEvent::TouchDown));
    EXPECT_EQ(actionsReceived(), (std::vector<std::string> { "changed" }));
    // Removal goes by target and action together, so the same target keeps its other action for
    // the same event.
    control->removeTarget(target, "pressed:", ControlEvent::AllEvents);
    actionsReceived().clear();
    control->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(actionsReceived(), (std::vector<std::string> { "touched:forEvent:" }));
}

TEST(TargetAction, TargetsAreHeldWeakly)
{
    auto control = make<Control>();
    Id target = newControlTarget();
    control->addTarget(target, "changed", ControlEvent::ValueChanged);
    // The count of 1 is the test's own reference, so registering added none. Clearing that
    // reference below destroys the target.
    EXPECT_EQ(target->referenceCount(), 1u);
    target = nullptr;
    actionsReceived().clear();
    control->sendActionsForControlEvents(ControlEvent::ValueChanged);
    EXPECT_TRUE(actionsReceived().empty());
    // The dead target is also gone from the list of targets, so sending finds nothing to call.
    EXPECT_TRUE(control->allTargets().empty());
}

TEST(TargetAction, ATapOnAControlSendsTouchDownAndTouchUpInside)
{
    auto root = View::create({ 0, 0, 100, 100 });
    auto button = Button::create(Button::Type::Custom, { 10, 10, 40, 40 });
    root->addSubview(button);
    Id target = newControlTarget();
    button->addTarget(target, "changed", ControlEvent::TouchDown);
    button->addTarget(target, "pressed:", ControlEvent::TouchUpInside);
    actionsReceived().clear();
    // The point lies inside the button, which spans 10 to 50 on both axes. The same tap is
    // repeated below with the button disabled and then sends nothing.
    TouchSimulator::tap(*root, { 20, 20 });
    EXPECT_EQ(actionsReceived(), (std::vector<std::string> { "changed", "pressed: control" }));
    button->setEnabled(false);
    actionsReceived().clear();
    TouchSimulator::tap(*root, { 20, 20 });
    EXPECT_TRUE(actionsReceived().empty());
}

TEST(ButtonStates, EachStateFallsBackToTheNormalOne)
{
    Id button = send<Id>(objc_getClass("UIButton"), "buttonWithType:", 1L);
    auto normal = Image::withoutBitmap({ 10, 10 }, 1);
    auto highlighted = Image::withoutBitmap({ 12, 12 }, 1);
    send(button, "setImage:forState:", normal, long(ControlState::Normal));
    send(button, "setImage:forState:", highlighted, long(ControlState::Highlighted));
    // No image was set for Selected, so the lookup returns the normal one. The highlighted image
    // appears as current only once the button's own state changes.
    EXPECT_EQ(send<Id>(button, "imageForState:", long(ControlState::Selected)), Id(normal));
    EXPECT_EQ(send<Id>(button, "currentImage"), Id(normal));
    send(button, "setHighlighted:", true);
    EXPECT_EQ(send<Id>(button, "currentImage"), Id(highlighted));
    EXPECT_EQ(send<long>(button, "state"), long(ControlState::Highlighted));

    // A system button's title takes the tint until a colour is set.
    auto red = Color::rgba(1, 0, 0, 1);
    send(button, "setTintColor:", red);
    EXPECT_EQ(send<Id>(button, "currentTitleColor"), Id(red));
    auto black = Color::black();
    send(button, "setTitleColor:forState:", black, long(ControlState::Normal));
    EXPECT_EQ(send<Id>(button, "currentTitleColor"), Id(black));
    send(button, "setTitle:forState:", String::make("Shuffle"), long(ControlState::Normal));
    // A title set for the normal state alone also serves the disabled state.
    EXPECT_EQ(stringValue(send<Id>(button, "titleForState:", long(ControlState::Disabled))), "Shuffle");
}

TEST(SliderValue, StaysInItsRange)
{
    auto slider = Slider::create({ 0, 0, 200, 34 });
    send(slider, "setMaximumValue:", 10.0);
    send(slider, "setValue:", 12.0);
    // A value above the maximum of 10 is cut down to it.
    EXPECT_EQ(slider->value(), 10);
    // Raising the minimum above the maximum pushes the maximum up with it, and the value of 10 is
    // then moved up to 20 so that it stays in range.
    send(slider, "setMinimumValue:", 20.0);
    EXPECT_EQ(slider->maximumValue(), 20);
    EXPECT_EQ(slider->value(), 20);
}

TEST(SliderParts, AreInstanceVariablesThatLayoutPlaces)
{
    auto slider = Slider::create({ 0, 0, 200, 34 });
    slider->setValue(0.5);
    slider->layoutIfNeeded();
    auto frameOf = [&](const char* name) {
        auto part = cast<View>(ivarNamed(slider, name));
        // A part that is absent or is no view yields a rectangle that none of the expectations
        // use, so the comparison fails instead of dereferencing null.
        return part ? part->frame() : Rect { -1, -1, -1, -1 };
    };
    // The 28-point thumb can travel 200 - 28 = 172 points, so at 0.5 its x is 86 and its centre
    // 100, where the two tracks meet. The track is centred vertically: (34 - 2) / 2 = 16. The
    // maximum track's own frame is relative to its clip view, hence the origin of 0, 0.
    EXPECT_EQ(frameOf("_minTrackView"), (Rect { 0, 16, 100, 2 }));
    EXPECT_EQ(frameOf("_maxTrackClipView"), (Rect { 100, 16, 100, 2 }));
    EXPECT_EQ(frameOf("_maxTrackView"), (Rect { 0, 0, 100, 2 }));
    EXPECT_EQ(frameOf("_thumbView"), (Rect { 86, 3, 28, 28 }));

    // Value images take room at the ends; track images set the track height.
    slider->setMinimumValueImage(Image::withoutBitmap({ 10, 10 }, 1));
    slider->setMaximumTrackImage(Image::withoutBitmap({ 4, 4 }, 1), ControlState::Normal);
    slider->setValue(0);
    slider->layoutIfNeeded();
    // The value image fills 0 to 10 and the thumb starts at 16, which leaves a gap of 6. The
    // thumb's centre is then 30, where the maximum track begins, and the 4-point track image gives
    // it height 4 at y = (34 - 4) / 2 = 15.
    EXPECT_EQ(frameOf("_minValueImageView"), (Rect { 0, 12, 10, 10 }));
    EXPECT_EQ(frameOf("_thumbView"), (Rect { 16, 3, 28, 28 }));
    EXPECT_EQ(frameOf("_maxTrackClipView"), (Rect { 30, 15, 170, 4 }));
    EXPECT_EQ(cast<ImageView>(ivarNamed(slider, "_maxTrackView"))->image(), slider->currentMaximumTrackImage());

    // What a host changes on a part stays through layout.
    auto maxTrack = cast<View>(ivarNamed(slider, "_maxTrackView"));
    maxTrack->setHidden(true);
    maxTrack->layer().setCornerRadius(1.5);
    // Without this mark layoutIfNeeded could return without doing anything, and the checks below
    // would prove nothing about layout.
    slider->setNeedsLayout();
    slider->layoutIfNeeded();
    EXPECT_TRUE(maxTrack->isHidden());
    EXPECT_EQ(maxTrack->layer().cornerRadius(), 1.5);
}

TEST(SliderParts, ADragMovesTheValueAndSendsValueChanged)
{
    auto root = View::create({ 0, 0, 300, 100 });
    auto slider = Slider::create({ 50, 30, 200, 34 });
    root->addSubview(slider);
    Id target = newControlTarget();
    slider->addTarget(target, "changed", ControlEvent::ValueChanged);
    actionsReceived().clear();
    // The thumb's centre travels from 14 to 186 in the slider.
    TouchSimulator::pan(*root, { 64, 47 }, { 150, 47 }, 4);
    // The slider starts at x 50, so the drag goes from 14, the thumb's centre at value 0, to 100
    // in its coordinates: (100 - 14) / 172 = 0.5.
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    // One action for each of the four moves; touching down and lifting add none.
    EXPECT_EQ(actionsReceived().size(), 4u);
}

}
