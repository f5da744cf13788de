/*
 * Keeps a stack of view controllers and shows the top one's view below a navigation bar. Setting
 * the root, pushing and popping each change the stack, send the appearance messages and finish in
 * showTop, which rebuilds the visible content and the bar from the stack. The bar and the content
 * view are made together by navigationBar(), so that has to run before showTop uses them. A tap on
 * the back button returns through dispatch as "_backButtonTapped" and ends in the same pop as a
 * direct call.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/Array.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Screen.h"

namespace platform {

using namespace MethodBinding;

Class* NavigationController::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UINavigationController", ViewController::staticClass(), [](Class* cls) { return Id(makeOfClass<NavigationController>(cls)); });
        c->setMethod("initWithRootViewController:", method<Id(Id, Id)>([](Id self, Id root) {
            if (auto controller = cast<NavigationController>(self))
                controller->setRootViewController(cast<ViewController>(root));
            return self;
        }));
        c->setMethod("navigationBar", method<Id(Id)>([](Id self) {
            auto controller = cast<NavigationController>(self);
            return controller ? Id(controller->navigationBar()) : Id();
        }));
        c->setMethod("topViewController", getter<&NavigationController::topViewController>());
        c->setMethod("viewControllers", method<Id(Id)>([](Id self) {
            std::vector<Id> items;
            // The array is a copy of the stack, so later pushes do not show in it. If the cast
            // fails the answer is an empty array, not nil.
            if (auto controller = cast<NavigationController>(self))
                items.assign(controller->viewControllers().begin(), controller->viewControllers().end());
            return Id(Array::make(std::move(items)));
        }));
        c->setMethod("pushViewController:animated:", method<void(Id, Id, bool)>([](Id self, Id pushed, bool animated) {
            if (auto controller = cast<NavigationController>(self))
                controller->pushViewController(cast<ViewController>(pushed), animated);
        }));
        c->setMethod("popViewControllerAnimated:", method<Id(Id, bool)>([](Id self, bool animated) {
            auto controller = cast<NavigationController>(self);
            return controller ? Id(controller->popViewController(animated)) : Id();
        }));
        c->setMethod("_backButtonTapped", method<void(Id)>([](Id self) {
            // Sent as a message and not called directly, so that a class overriding
            // "popViewControllerAnimated:" also gets the back button's pops.
            send<Id>(self, "popViewControllerAnimated:", true);
        }));
        return c;
    }();
    return cls;
}

Ref<NavigationController> NavigationController::create(Ref<ViewController> root)
{
    auto controller = make<NavigationController>();
    controller->setRootViewController(std::move(root));
    return controller;
}

const Ref<NavigationBar>& NavigationController::navigationBar()
{
    // m_bar stands for both views: once it is set, m_content is taken to exist too. With bounds
    // 480 high and a bar of 44, the content view would start at y 44 and be 436 high.
    if (!m_bar) {
        Rect bounds = view()->bounds();
        m_content = View::create({ 0, NavigationBar::height, bounds.width(), bounds.height() - NavigationBar::height });
        m_content->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view()->addSubview(m_content);
        m_bar = make<NavigationBar>();
        m_bar->setFrame({ 0, 0, bounds.width(), NavigationBar::height });
        m_bar->setAutoresizingMask(Autoresizing::FlexibleWidth);
        view()->addSubview(m_bar);
    }
    return m_bar;
}

void NavigationController::setRootViewController(Ref<ViewController> root)
{
    // A root is only accepted while the stack is empty; later calls leave the stack as it is.
    if (!root || !m_stack.empty())
        return;
    root->setNavigationController(this);
    m_stack.push_back(std::move(root));
    navigationBar();
    send(Id(m_stack.back()), "viewWillAppear:", false);
    showTop();
}

void NavigationController::pushViewController(Ref<ViewController> pushed, bool animated)
{
    // A controller that already has a navigation controller is refused, so a push cannot put it on
    // a stack twice.
    if (!pushed || pushed->navigationController())
        return;
    navigationBar();
    // Sent before the stack changes, while topViewController() still answers the leaving
    // controller. On an empty stack there is none, and the pushed controller becomes the root.
    if (auto top = topViewController())
        send(Id(top), "viewWillDisappear:", animated);
    pushed->setNavigationController(this);
    m_stack.push_back(pushed);
    send(Id(pushed), "viewWillAppear:", animated);
    showTop();
}

Ref<ViewController> NavigationController::popViewController(bool animated)
{
    if (m_stack.size() < 2)
        return nullptr;
    // This reference keeps the controller alive once pop_back has dropped the stack's own.
    Ref<ViewController> leaving = m_stack.back();
    send(Id(leaving), "viewWillDisappear:", animated);
    m_stack.pop_back();
    send(Id(m_stack.back()), "viewWillAppear:", animated);
    if (leaving->isViewLoaded())
        leaving->view()->removeFromSuperview();
    // Without this the controller could not be pushed again, since pushViewController refuses one
    // that still has a navigation controller.
    leaving->setNavigationController(nullptr);
    showTop();
    return leaving;
}

void NavigationController::showTop()
{
    // Walks a copy, because removeFromSuperview changes the list it would otherwise be iterating
    // over.
    for (auto& subview : std::vector<Ref<View>>(m_content->subviews()))
        subview->removeFromSuperview();
    // The stack must not be empty here, as top is used unchecked.
    auto top = topViewController();
    auto topView = top->view();
    topView->setFrame(m_content->bounds());
    topView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    m_content->addSubview(topView);
    Ref<NavigationItem> previous = m_stack.size() > 1 ? m_stack[m_stack.size() - 2]->navigationItem() : nullptr;
    auto& item = top->navigationItem();
    // The controller's title is only a fallback: once the item has a title of its own, this step
    // leaves it alone.
    if (item->title().empty())
        item->setTitle(top->title());
    m_bar->showItems(item, previous, Id::retain(this), "_backButtonTapped");
}

// Defines the class during static initialization, before anything asks for it by name.
[[maybe_unused]] static Class* const registered = NavigationController::staticClass();

}
