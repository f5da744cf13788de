#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GradientLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct SelectorCase {
    const char* className;
    const char* selector;
    bool classSide;
};

// What hosts, hooks and the settings pane send by name.
class ToolkitSelector : public testing::TestWithParam<SelectorCase> { };

TEST_P(ToolkitSelector, IsAnswered)
{
    Class* cls = objc_getClass(GetParam().className);
    ASSERT_TRUE(cls) << GetParam().className;
    Class* answering = GetParam().classSide ? cls->metaclass() : cls;
    EXPECT_TRUE(answering->findMethod(GetParam().selector)) << GetParam().className << " " << GetParam().selector;
}

INSTANTIATE_TEST_SUITE_P(Toolkit, ToolkitSelector, testing::Values(
    SelectorCase { "UIView", "initWithFrame:", false },
    SelectorCase { "UIView", "layoutSubviews", false },
    SelectorCase { "UIView", "setNeedsLayout", false },
    SelectorCase { "UIView", "layoutIfNeeded", false },
    SelectorCase { "UIView", "setFrame:", false },
    SelectorCase { "UIView", "bounds", false },
    SelectorCase { "UIView", "setCenter:", false },
    SelectorCase { "UIView", "setHidden:", false },
    SelectorCase { "UIView", "isHidden", false },
    SelectorCase { "UIView", "setAlpha:", false },
    SelectorCase { "UIView", "setBackgroundColor:", false },
    SelectorCase { "UIView", "setTintColor:", false },
    SelectorCase { "UIView", "setAutoresizingMask:", false },
    SelectorCase { "UIView", "setContentMode:", false },
    SelectorCase { "UIView", "setClipsToBounds:", false },
    SelectorCase { "UIView", "setUserInteractionEnabled:", false },
    SelectorCase { "UIView", "setTag:", false },
    SelectorCase { "UIView", "layer", false },
    SelectorCase { "UIView", "addSubview:", false },
    SelectorCase { "UIView", "insertSubview:belowSubview:", false },
    SelectorCase { "UIView", "insertSubview:aboveSubview:", false },
    SelectorCase { "UIView", "insertSubview:atIndex:", false },
    SelectorCase { "UIView", "removeFromSuperview", false },
    SelectorCase { "UIView", "subviews", false },
    SelectorCase { "UIView", "superview", false },
    SelectorCase { "UIView", "window", false },
    SelectorCase { "UIView", "sizeToFit", false },
    SelectorCase { "UIView", "convertRect:toView:", false },
    SelectorCase { "UIView", "addGestureRecognizer:", false },
    SelectorCase { "UIView", "gestureRecognizers", false },
    SelectorCase { "UIView", "animateWithDuration:animations:", true },
    SelectorCase { "UIView", "animateWithDuration:animations:completion:", true },
    SelectorCase { "UIView", "transitionWithView:duration:options:animations:completion:", true },
    SelectorCase { "UIImageView", "initWithImage:", false },
    SelectorCase { "UIImageView", "setImage:", false },
    SelectorCase { "UILabel", "setTextColor:", false },
    SelectorCase { "UILabel", "setFont:", false },
    SelectorCase { "UIFont", "systemFontOfSize:", true },
    SelectorCase { "UIControl", "addTarget:action:forControlEvents:", false },
    SelectorCase { "UIControl", "sendActionsForControlEvents:", false },
    SelectorCase { "UIButton", "buttonWithType:", true },
    SelectorCase { "UIButton", "setImage:forState:", false },
    SelectorCase { "UIButton", "setTitleColor:forState:", false },
    SelectorCase { "UIButton", "setBackgroundImage:forState:", false },
    SelectorCase { "UISlider", "setMinimumTrackImage:forState:", false },
    SelectorCase { "UISlider", "setMaximumTrackImage:forState:", false },
    SelectorCase { "UISlider", "setThumbImage:forState:", false },
    SelectorCase { "UISlider", "currentMaximumTrackImage", false },
    SelectorCase { "UISlider", "minimumValueImage", false },
    SelectorCase { "UISlider", "setMinimumTrackTintColor:", false },
    SelectorCase { "UIWindow", "makeKeyAndVisible", false },
    SelectorCase { "UIApplication", "sharedApplication", true },
    SelectorCase { "UIApplication", "keyWindow", false },
    SelectorCase { "UIStatusBar", "setForegroundColor:", false },
    SelectorCase { "CALayer", "setMask:", false },
    SelectorCase { "CALayer", "setCornerRadius:", false },
    SelectorCase { "CALayer", "insertSublayer:atIndex:", false },
    SelectorCase { "CAGradientLayer", "setColors:", false },
    SelectorCase { "UITapGestureRecognizer", "initWithTarget:action:", false },
    SelectorCase { "UITapGestureRecognizer", "requireGestureRecognizerToFail:", false },
    SelectorCase { "UIPanGestureRecognizer", "translationInView:", false }));

TEST(Application, KeepsTheStatusBarInItsInstanceVariable)
{
    auto application = Application::shared();
    Id bar = ivarNamed(application, "_statusBar");
    ASSERT_TRUE(cast<StatusBar>(bar));
    send(bar, "setForegroundColor:", Color::white());
    send(bar, "setTag:", 127123998L);
    EXPECT_EQ(application->statusBar()->tag(), 127123998);
    EXPECT_TRUE(colorsEqual(application->statusBar()->effectiveForegroundColor(), Color::white()));
    send(bar, "setForegroundColor:", Id());
    send(bar, "setTag:", 0L);
    EXPECT_TRUE(colorsEqual(application->statusBar()->effectiveForegroundColor(), Color::black()));
}

TEST(Application, KnowsItsWindowsWhileTheyLive)
{
    auto application = Application::shared();
    size_t before = application->windows().size();
    {
        auto window = Window::create();
        EXPECT_TRUE(window->isHidden());
        send(window, "makeKeyAndVisible");
        EXPECT_FALSE(window->isHidden());
        EXPECT_EQ(send<Id>(application, "keyWindow"), Id(window));
        EXPECT_EQ(application->windows().size(), before + 1);
    }
    EXPECT_EQ(application->windows().size(), before);
    EXPECT_EQ(application->keyWindow(), nullptr);
}

}
