/*
 * Checks the lazy loading of a view controller's view and the link between a scroll view's offset
 * and its bounds. A controller subclass defined at run time logs its loading steps in a shared
 * list, which the test clears first and then compares whole, so a repeated or misplaced step
 * fails.
 */
#include "platform/runtime/Message.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::vector<std::string> steps;

Class* recordingControllerClass()
{
    // The static makes the class get defined once, however often this function is called.
    static Class* cls = [] {
        Class* c = Class::define("RecordingViewController", ViewController::staticClass());
        c->setMethod("loadView", method<void(Id)>([c](Id self) {
            // A loadView that asks for the view before it has made one gets nil.
            steps.push_back(send<Id>(self, "view") ? "loadView saw a view" : "loadView");
            // The super call starts from the captured class, and it is what makes the view;
            // without it the controller would have none to return.
            sendSuper(c, self, "loadView");
        }));
        c->setMethod("viewDidLoad", method<void(Id)>([](Id) { steps.push_back("viewDidLoad"); }));
        return c;
    }();
    return cls;
}

TEST(ViewController, LoadsItsViewOnceThroughLoadViewThenViewDidLoad)
{
    steps.clear();
    Id controller = send<Id>(send<Id>(recordingControllerClass(), "alloc"), "init");
    // This has to come before the first request for the view, since that request triggers the
    // loading.
    EXPECT_FALSE(send<bool>(controller, "isViewLoaded"));
    Id view = send<Id>(controller, "view");
    ASSERT_TRUE(cast<View>(view));
    EXPECT_EQ(send<Id>(controller, "view"), view);
    EXPECT_EQ(steps, (std::vector<std::string> { "loadView", "viewDidLoad" }));
    EXPECT_TRUE(send<bool>(controller, "isViewLoaded"));
    // The appearance messages are the shower's to send; they do nothing here.
    send(controller, "viewWillAppear:", true);
    send(controller, "viewWillDisappear:", false);
}

TEST(ScrollView, TheContentOffsetIsTheBoundsOrigin)
{
    auto scroll = ScrollView::create({ 0, 0, 320, 568 });
    scroll->setContentSize({ 960, 568 });
    auto page = View::create({ 320, 0, 320, 568 });
    scroll->addSubview(page);
    send(Id(scroll), "setContentOffset:", Point { 320, 0 });
    EXPECT_EQ(scroll->bounds(), (Rect { 320, 0, 320, 568 }));
    // The page's origin is at 320 in the scroll view's content, and subtracting the bounds origin
    // of 320 gives 0.
    EXPECT_EQ(page->convertPointToView({ 0, 0 }, nullptr), (Point { 0, 0 })) << "the second page shows at the scroll view's origin";
    EXPECT_TRUE(scroll->clipsToBounds());
    EXPECT_EQ(send<Size>(Id(scroll), "contentSize"), (Size { 960, 568 }));
}

}
