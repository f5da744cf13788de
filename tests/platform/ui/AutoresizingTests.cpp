/*
 * Checks how a subview's frame follows a change in its superview's size, according to its
 * autoresizing mask. A table of masks goes through View::setFrame on the parent, while the edge
 * cases with empty margins or too little room call Autoresizing::resizedFrame directly. The last
 * test shows that the new frame is delivered as a setFrame: message, which a hook can intercept.
 */
#include "platform/runtime/Hooking.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct ResizeCase {
    long mask;
    Rect expected;
};

// A 60 × 60 subview at (20, 20) in a 100 × 100 view that becomes 200 × 50:
// 100 points more across, 50 fewer down.
class AutoresizingMask : public testing::TestWithParam<ResizeCase> { };

TEST_P(AutoresizingMask, ResizesTheSubviewWhenTheSuperviewChangesSize)
{
    auto parent = View::create({ 0, 0, 100, 100 });
    auto child = View::create({ 20, 20, 60, 60 });
    child->setAutoresizingMask(GetParam().mask);
    parent->addSubview(child);
    parent->setFrame({ 0, 0, 200, 50 });
    EXPECT_EQ(child->frame(), GetParam().expected) << "mask " << GetParam().mask;
}

// The change is shared among the flexible parts of an axis in proportion to their old sizes. For
// mask 1 | 2 the left margin of 20 and the width of 60 split the extra 100 as 25 and 75, giving x
// 45 and width 135. For 8 | 16 the missing 50 splits as 12.5 and 37.5, giving y 7.5 and height
// 22.5.
INSTANTIATE_TEST_SUITE_P(Masks, AutoresizingMask, testing::Values(
    ResizeCase { 0, { 20, 20, 60, 60 } },
    ResizeCase { 1, { 120, 20, 60, 60 } },
    ResizeCase { 2, { 20, 20, 160, 60 } },
    ResizeCase { 4, { 20, 20, 60, 60 } },
    ResizeCase { 1 | 4, { 70, 20, 60, 60 } },
    ResizeCase { 1 | 2, { 45, 20, 135, 60 } },
    ResizeCase { 2 | 4, { 20, 20, 135, 60 } },
    ResizeCase { 1 | 2 | 4, { 40, 20, 120, 60 } },
    ResizeCase { 8, { 20, -30, 60, 60 } },
    ResizeCase { 16, { 20, 20, 60, 10 } },
    ResizeCase { 8 | 32, { 20, -5, 60, 60 } },
    ResizeCase { 8 | 16, { 20, 7.5, 60, 22.5 } },
    ResizeCase { 16 | 32, { 20, 20, 60, 22.5 } },
    ResizeCase { 8 | 16 | 32, { 20, 10, 60, 30 } },
    ResizeCase { 18, { 20, 20, 160, 10 } },
    ResizeCase { 45, { 70, -5, 60, 60 } },
    ResizeCase { 63, { 40, 10, 120, 30 } }));

TEST(Autoresizing, SharesEquallyWhenTheFlexiblePartsHaveNoSize)
{
    // Both margins are 0, so there are no proportions to share by. The extra 100 is halved
    // instead, which moves x to 50.
    EXPECT_EQ(Autoresizing::resizedFrame({ 0, 0, 100, 100 }, 1 | 4, { 100, 100 }, { 200, 100 }), (Rect { 50, 0, 100, 100 }));
}

TEST(Autoresizing, NeverMakesANegativeLength)
{
    // The width would be 60 - 80 = -20 and stops at 0, while the fixed x stays at 20.
    EXPECT_EQ(Autoresizing::resizedFrame({ 20, 20, 60, 60 }, 2, { 100, 100 }, { 20, 100 }), (Rect { 20, 20, 0, 60 }));
}

TEST(Autoresizing, KeepsACentredCoverCentredOnATabletScreen)
{
    auto screen = View::create({ 0, 0, 320, 568 });
    auto cover = View::create({ 30, 154, 260, 260 });
    cover->setAutoresizingMask(45);
    screen->addSubview(cover);
    screen->setFrame({ 0, 0, 768, 1024 });
    // Mask 45 is 1 | 4 | 8 | 32, all four margins. They are equal in pairs, 30 across and 154
    // down, so each takes half of the growth: 30 + 448 / 2 = 254 and 154 + 456 / 2 = 382.
    EXPECT_EQ(cover->frame(), (Rect { 254, 382, 260, 260 }));
}

TEST(Autoresizing, ResizesThroughSetFrameSoHooksSeeIt)
{
    static int hookedFrames = 0;
    static Slot<void(Id, Rect)> previous;
    // The static initialiser defines and hooks the class once per process. The counter and the
    // previous implementation are static too, so the hook can use them without capturing and they
    // last as long as the class.
    static Class* cls = [] {
        Class* c = Class::define("AutoresizingTestsView", View::staticClass());
        MSHookMessageEx(c, "setFrame:", std::function<void(Id, Rect)>([](Id self, Rect frame) {
            ++hookedFrames;
            previous(self, frame);
        }), &previous);
        return c;
    }();
    auto parent = View::create({ 0, 0, 100, 100 });
    auto child = cast<View>(send<Id>(send<Id>(cls, "alloc"), "initWithFrame:", Rect { 0, 0, 10, 10 }));
    child->setAutoresizingMask(Autoresizing::FlexibleWidth);
    parent->addSubview(child);
    // Creating the child may already have gone through the hook, so counting starts just before
    // the parent's resize.
    hookedFrames = 0;
    parent->setFrame({ 0, 0, 150, 100 });
    EXPECT_EQ(hookedFrames, 1);
    EXPECT_EQ(child->frame(), (Rect { 0, 0, 60, 10 }));
    EXPECT_TRUE(parent->needsLayout());
}

}
