/*
 * Checks the layout pass for a host-defined view class whose layoutSubviews is both overridden and
 * hooked. The shared event list records who ran and in what order, and the inner view's frame
 * shows the combined result. One pass calls the hook, which calls the host's method, which calls
 * the platform's, and the changes are applied on the way back out.
 */
#include "platform/runtime/Hooking.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

// A host's view class: defined in the runtime on top of "UIView", with its
// own layoutSubviews that calls the platform's first.
Class* hostViewClass()
{
    static Class* cls = [] {
        Class* c = Class::define("LayoutTestsHostView", View::staticClass());
        // Capturing the class lets sendSuper start its lookup above it. Starting from the
        // receiver's own class could find this method again in a subclass and never end.
        c->setMethod("layoutSubviews", method<void(Id)>([c](Id self) {
            sendSuper(c, self, "layoutSubviews");
            events().push_back("host");
            // The host lays its first subview over its whole width.
            auto view = cast<View>(self);
            if (!view->subviews().empty())
                view->subviews()[0]->setFrame({ 0, 0, view->bounds().width(), 10 });
        }));
        return c;
    }();
    return cls;
}

Slot<void(Id)> previousLayoutSubviews;

void hookedLayoutSubviews(Id self)
{
    // The previous implementation runs first, so the offset is applied to the frame the host has
    // just set. The host resets that frame on each pass, which keeps the offset of (5, 7) from
    // adding up.
    previousLayoutSubviews(self);
    events().push_back("hook");
    // A tweak moves what the host placed, after the host.
    auto view = cast<View>(self);
    if (!view->subviews().empty()) {
        Rect frame = view->subviews()[0]->frame();
        view->subviews()[0]->setFrame(frame.offsetBy(5, 7));
    }
}

TEST(Layout, AHostSubclassCreatesAPlatformViewOfItsClass)
{
    Id made = send<Id>(send<Id>(hostViewClass(), "alloc"), "initWithFrame:", Rect { 0, 0, 100, 50 });
    auto view = cast<View>(made);
    ASSERT_TRUE(view);
    // Allocation through the runtime yields a real View that still reports the host's class, which
    // dispatch needs to find the override.
    EXPECT_EQ(view->isa(), hostViewClass());
    EXPECT_EQ(view->frame(), (Rect { 0, 0, 100, 50 }));
}

TEST(Layout, OverrideAndHookBothRunDuringTheLayoutPass)
{
    // The static makes the hook go in once per process. Installing it again would store the hook
    // itself in the slot it calls through, and it would call itself without end.
    static bool hooked = MSHookMessageEx(hostViewClass(), "layoutSubviews", hookedLayoutSubviews, &previousLayoutSubviews);
    ASSERT_TRUE(hooked);
    auto outer = View::create({ 0, 0, 320, 568 });
    auto view = cast<View>(send<Id>(send<Id>(hostViewClass(), "alloc"), "initWithFrame:", Rect { 0, 0, 100, 50 }));
    auto inner = View::create();
    view->addSubview(inner);
    outer->addSubview(view);

    events().clear();
    // Layout is asked of the outer view only, so the pass has to reach the nested host view by
    // itself.
    outer->layoutIfNeeded();
    EXPECT_EQ(events(), (std::vector<std::string> { "host", "hook" }));
    EXPECT_EQ(inner->frame(), (Rect { 5, 7, 100, 10 }));

    // Nothing to do until the view needs layout again.
    events().clear();
    outer->layoutIfNeeded();
    EXPECT_TRUE(events().empty());
    // The new size marks the view for layout again, and the host's width of 200 reaches the inner
    // view.
    send(view, "setFrame:", Rect { 0, 0, 200, 50 });
    outer->layoutIfNeeded();
    EXPECT_EQ(events(), (std::vector<std::string> { "host", "hook" }));
    EXPECT_EQ(inner->frame(), (Rect { 5, 7, 200, 10 }));
}

TEST(Layout, SizeToFitAsksSizeThatFitsThroughDispatch)
{
    auto label = Label::create({ 10, 10, 0, 0 }, "Tessaline");
    send(label, "sizeToFit");
    EXPECT_EQ(label->frame().origin, (Point { 10, 10 }));
    // The exact size depends on the font, so the checks allow a range: wide enough for the word
    // and about one line high. The origin does not move.
    EXPECT_GT(label->frame().width(), 50);
    EXPECT_GT(label->frame().height(), 17);
    EXPECT_LT(label->frame().height(), 25);
}

}
