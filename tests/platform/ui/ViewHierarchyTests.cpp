/*
 * Checks the view tree: sibling order, parent links, the window lookup, coordinate conversion and
 * hit testing. The order tests are table driven: each case applies one change to a fresh family of
 * views and compares the resulting tags, read back to front. The remaining tests build small trees
 * by hand and follow them through both C++ calls and selector messages.
 */
#include "platform/foundation/Array.h"
#include "platform/runtime/Message.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace platform;

namespace {

// Names the subviews of a view by their tags, back to front: "1 2 3".
std::string order(const View& view)
{
    std::string text;
    for (auto& subview : view.subviews())
        text += (text.empty() ? "" : " ") + std::to_string(subview->tag());
    return text;
}

// Four views tagged 1 to 4, of which the first three are attached, so every case starts from "1 2
// 3" with view 4 spare. The array holds its own references, so a child stays alive after it is
// removed from the parent.
struct Family {
    Ref<View> parent = View::create();
    Ref<View> children[4] = { View::create(), View::create(), View::create(), View::create() };

    Family()
    {
        for (long i = 0; i < 4; ++i)
            children[i]->setTag(i + 1);
        for (long i = 0; i < 3; ++i)
            parent->addSubview(children[i]);
    }
};

struct OrderCase {
    // Becomes part of the generated test's name, so it must be unique in the table and use only
    // characters that are valid there.
    const char* name;
    std::function<void(Family&)> change;
    const char* expected;
};

class SubviewOrder : public testing::TestWithParam<OrderCase> { };

TEST_P(SubviewOrder, ChangesTheOrderAsThePlatformDoes)
{
    Family family;
    GetParam().change(family);
    EXPECT_EQ(order(*family.parent), GetParam().expected);
}

// Indexes out of range are clamped: -5 acts as 0 and 99 as the end. A view that is already a child
// is moved, not duplicated, so adding view 1 again gives "2 3 1". The temporary stranger lives
// until its insert call returns, so the raw pointer stays valid for the call.
INSTANTIATE_TEST_SUITE_P(Operations, SubviewOrder, testing::Values(
    OrderCase { "add", [](Family& f) { f.parent->addSubview(f.children[3]); }, "1 2 3 4" },
    OrderCase { "addAgainMovesToFront", [](Family& f) { f.parent->addSubview(f.children[0]); }, "2 3 1" },
    OrderCase { "insertAtIndex", [](Family& f) { f.parent->insertSubviewAtIndex(f.children[3], 1); }, "1 4 2 3" },
    OrderCase { "insertAtNegativeIndex", [](Family& f) { f.parent->insertSubviewAtIndex(f.children[3], -5); }, "4 1 2 3" },
    OrderCase { "insertPastTheEnd", [](Family& f) { f.parent->insertSubviewAtIndex(f.children[3], 99); }, "1 2 3 4" },
    OrderCase { "insertExistingAtIndex", [](Family& f) { f.parent->insertSubviewAtIndex(f.children[2], 0); }, "3 1 2" },
    OrderCase { "insertBelow", [](Family& f) { f.parent->insertSubviewBelow(f.children[3], f.children[1].get()); }, "1 4 2 3" },
    OrderCase { "insertAbove", [](Family& f) { f.parent->insertSubviewAbove(f.children[3], f.children[1].get()); }, "1 2 4 3" },
    OrderCase { "moveBelowASibling", [](Family& f) { f.parent->insertSubviewBelow(f.children[2], f.children[0].get()); }, "3 1 2" },
    OrderCase { "moveAboveASibling", [](Family& f) { f.parent->insertSubviewAbove(f.children[0], f.children[2].get()); }, "2 3 1" },
    OrderCase { "belowAStrangerAddsOnTop", [](Family& f) { f.parent->insertSubviewBelow(f.children[3], View::create().get()); }, "1 2 3 4" },
    OrderCase { "remove", [](Family& f) { f.children[1]->removeFromSuperview(); }, "1 3" },
    OrderCase { "bringToFront", [](Family& f) { f.parent->bringSubviewToFront(f.children[0].get()); }, "2 3 1" },
    OrderCase { "sendToBack", [](Family& f) { f.parent->sendSubviewToBack(f.children[2].get()); }, "3 1 2" },
    OrderCase { "addingNilDoesNothing", [](Family& f) { f.parent->addSubview(nullptr); }, "1 2 3" },
    OrderCase { "addingItselfDoesNothing", [](Family& f) { f.parent->addSubview(f.parent); }, "1 2 3" },
    OrderCase { "addingAnAncestorDoesNothing", [](Family& f) {
        // View 4 goes under view 1, making the parent its grandparent; adding the parent to view 4
        // would then close a loop, so the tree must stay as it was.
        f.children[0]->addSubview(f.children[3]);
        f.children[3]->addSubview(f.parent);
    }, "1 2 3" }),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(ViewHierarchy, AddingToAnotherViewMovesTheSubview)
{
    Family family;
    auto other = View::create();
    // No removal is asked for first: the add itself takes the view out of its old parent, so it is
    // never listed in two places.
    other->addSubview(family.children[0]);
    EXPECT_EQ(order(*family.parent), "2 3");
    EXPECT_EQ(family.children[0]->superview(), other.get());
}

TEST(ViewHierarchy, SuperviewIsClearedWhenTheParentDies)
{
    auto child = View::create();
    {
        auto parent = View::create();
        parent->addSubview(child);
        // The parent is still alive here. Its only outside reference ends with the block, so a
        // child that kept its superview alive would fail the check that follows.
        ASSERT_EQ(child->superview(), parent.get());
    }
    EXPECT_EQ(child->superview(), nullptr);
}

TEST(ViewHierarchy, SelectorsAnswerTheSameTree)
{
    Family family;
    Id subviews = send<Id>(family.parent, "subviews");
    ASSERT_EQ(send<long>(subviews, "count"), 3);
    EXPECT_EQ(send<Id>(subviews, "objectAtIndex:", 2L), Id(family.children[2]));
    EXPECT_EQ(send<Id>(family.children[0], "superview"), Id(family.parent));
    // View 4 was unattached until now; placing it below view 1 puts it at the very back, and the
    // descendant check afterwards relies on this insertion.
    send(family.parent, "insertSubview:belowSubview:", family.children[3], family.children[0]);
    EXPECT_EQ(order(*family.parent), "4 1 2 3");
    EXPECT_TRUE(send<bool>(family.children[3], "isDescendantOfView:", family.parent));
}

TEST(ViewHierarchy, WindowIsTheRootWindowOfTheTree)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    auto view = View::create();
    auto inner = View::create();
    view->addSubview(inner);
    // A tree with no window at its root answers null; attaching the outer view is enough for the
    // inner one to find the window.
    EXPECT_EQ(inner->window(), nullptr);
    window->addSubview(view);
    EXPECT_EQ(inner->window(), window.get());
    EXPECT_EQ(send<Id>(inner, "window"), Id(window));
}

TEST(ViewHierarchy, ConvertsBetweenCoordinateSpaces)
{
    auto root = View::create({ 0, 0, 320, 568 });
    auto scroller = View::create({ 10, 20, 100, 100 });
    // The shifted bounds origin acts like a scroll position, so content at y 50 shows at the top
    // of this view.
    scroller->setBounds({ 0, 50, 100, 100 });
    auto inner = View::create({ 5, 60, 20, 20 });
    root->addSubview(scroller);
    scroller->addSubview(inner);
    // Each step up adds the frame origin and subtracts the parent's bounds origin: 1, 2 becomes 6,
    // 62 in the scroller, 6, 12 after its bounds origin of 0, 50, and 16, 32 after its frame
    // origin of 10, 20.
    EXPECT_EQ(inner->convertPointToView({ 1, 2 }, root.get()), (Point { 16, 32 }));
    EXPECT_EQ(inner->convertPointToView({ 1, 2 }, nullptr), (Point { 16, 32 }));
    EXPECT_EQ(root->convertRectToView({ 16, 32, 3, 4 }, inner.get()), (Rect { 1, 2, 3, 4 }));
    EXPECT_EQ(inner->convertRectFromView({ 16, 32, 3, 4 }, root.get()), (Rect { 1, 2, 3, 4 }));
    // The target is the direct parent, so only the frame origin is added and the bounds shift of
    // 50 plays no part.
    EXPECT_EQ(send<Rect>(inner, "convertRect:toView:", Rect { 0, 0, 20, 20 }, scroller), (Rect { 5, 60, 20, 20 }));
}

TEST(ViewHierarchy, HitTestFindsTheFrontmostInteractiveView)
{
    auto root = View::create({ 0, 0, 100, 100 });
    auto back = View::create({ 0, 0, 50, 50 });
    auto front = View::create({ 25, 25, 50, 50 });
    auto passive = View::create({ 0, 0, 100, 100 });
    // This view covers everything and is frontmost, so the hits below succeed only if it is passed
    // over.
    passive->setUserInteractionEnabled(false);
    root->addSubview(back);
    root->addSubview(front);
    root->addSubview(passive);
    // The point lies in both the back view, 0 to 50, and the front one, 25 to 75; the later
    // sibling wins.
    EXPECT_EQ(root->hitTest({ 30, 30 }), front);
    EXPECT_EQ(root->hitTest({ 10, 10 }), back);
    // No interactive child covers this point, so the root itself is the answer.
    EXPECT_EQ(root->hitTest({ 90, 10 }), root);
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({ 30, 30 }), back);
    EXPECT_EQ(root->hitTest({ 130, 30 }), nullptr);
}

}
