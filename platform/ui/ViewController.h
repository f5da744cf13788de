#pragma once

#include "platform/runtime/Object.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakReference.h"

#include <functional>
#include <string>

namespace platform {

class NavigationController;
class NavigationItem;

// "UIViewController": owns a view made on first use ("loadView" then
// "viewDidLoad", through dispatch so subclasses and hooks take part) and
// hears of its appearance ("viewWillAppear:", "viewDidAppear:",
// "viewWillDisappear:", "viewDidDisappear:", with the animated flag, which do
// nothing here) from whoever shows it at the moments it shows and hides it. A controller pushed on a navigation controller
// knows it (weakly) and has a navigation item for the bar. A presented
// controller's view covers the presenting controller's window until it is
// dismissed; presenting takes no time.
class ViewController : public Object {
public:
    static Class* staticClass();
    static Ref<ViewController> create();

protected:
    friend class Construction;
    ViewController();

public:
    ~ViewController() override;

    // Loads the view when it is not loaded yet.
    Ref<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(Ref<View>);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    Ref<NavigationController> navigationController() const;
    void setNavigationController(NavigationController*);
    const Ref<NavigationItem>& navigationItem();

    const Ref<ViewController>& presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const { return m_presenting; }
    void presentViewController(Ref<ViewController>, bool animated, std::function<void()> completion);
    // On the presenting controller, or on the presented one (which asks the
    // controller that presented it).
    void dismissViewController(bool animated, std::function<void()> completion);

private:
    Ref<View> m_view;
    std::string m_title;
    WeakReference<Object> m_navigationController;
    Ref<NavigationItem> m_navigationItem;
    Ref<ViewController> m_presented;
    ViewController* m_presenting = nullptr;
    bool m_loading = false;
};

}
