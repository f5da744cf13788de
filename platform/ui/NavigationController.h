#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <vector>

namespace platform {

// "UINavigationController": a stack of controllers under one navigation
// bar. The top controller's view fills the space below the bar. Pushing and
// popping take no time: the leaving controller hears "viewWillDisappear:"
// before the arriving one hears "viewWillAppear:" (both through dispatch),
// then the bar shows the new top item. The bar's back button pops.
class NavigationController : public ViewController {
public:
    static Class* staticClass();
    static Ref<NavigationController> create(Ref<ViewController> root);

    const std::vector<Ref<ViewController>>& viewControllers() const { return m_stack; }
    Ref<ViewController> topViewController() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    const Ref<NavigationBar>& navigationBar();

    void pushViewController(Ref<ViewController>, bool animated);
    // The root stays; answers the controller that left.
    Ref<ViewController> popViewController(bool animated);
    void setRootViewController(Ref<ViewController>);

protected:
    friend class Construction;
    NavigationController() = default;

private:
    void showTop();

    std::vector<Ref<ViewController>> m_stack;
    Ref<NavigationBar> m_bar;
    Ref<View> m_content;
};

}
