/*
 * Binds a view controller to the runtime and runs its life: loading the view on demand, then
 * presenting and dismissing other controllers. Steps that subclasses or hooks may replace go out
 * as messages, and the methods bound in staticClass bring them back to the C++ members. Presenting
 * links two controllers, with an owning reference towards the presented one and a raw pointer
 * back, and both ends must be set and cleared together.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform {

using namespace MethodBinding;

// The class is defined once, on the first call; later calls return the same pointer.
Class* ViewController::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIViewController", rootClass(), [](Class* cls) { return Id(makeOfClass<ViewController>(cls)); });
        c->setMethod("view", method<Id(Id)>([](Id self) {
            auto controller = cast<ViewController>(self);
            return controller ? Id(controller->view()) : Id();
        }));
        c->setMethod("setView:", setter<&ViewController::setView>());
        c->setMethod("isViewLoaded", getter<&ViewController::isViewLoaded>());
        // The default view fills the main screen. A replacement has to call setView: itself, or
        // the controller stays without a view.
        c->setMethod("loadView", method<void(Id)>([](Id self) {
            if (auto controller = cast<ViewController>(self))
                controller->setView(View::create(Screen::main()->bounds()));
        }));
        c->setMethod("viewDidLoad", method<void(Id)>([](Id) { }));
        for (auto* selector : { "viewWillAppear:", "viewDidAppear:", "viewWillDisappear:", "viewDidDisappear:" })
            c->setMethod(selector, method<void(Id, bool)>([](Id, bool) { }));
        // An empty title reads as nil, so a title set from something without a string value also
        // comes back as nil.
        c->setMethod("title", method<Id(Id)>([](Id self) {
            auto controller = cast<ViewController>(self);
            return controller && !controller->title().empty() ? Id(String::make(controller->title())) : Id();
        }));
        c->setMethod("setTitle:", method<void(Id, Id)>([](Id self, Id title) {
            if (auto controller = cast<ViewController>(self))
                controller->setTitle(stringValue(title).value_or(""));
        }));
        c->setMethod("navigationController", getter<&ViewController::navigationController>());
        c->setMethod("navigationItem", method<Id(Id)>([](Id self) {
            auto controller = cast<ViewController>(self);
            return controller ? Id(controller->navigationItem()) : Id();
        }));
        c->setMethod("presentedViewController", getter<&ViewController::presentedViewController>());
        c->setMethod("presentViewController:animated:completion:", method<void(Id, Id, bool, std::function<void()>)>([](Id self, Id presented, bool animated, std::function<void()> completion) {
            if (auto controller = cast<ViewController>(self))
                controller->presentViewController(cast<ViewController>(presented), animated, std::move(completion));
        }));
        c->setMethod("dismissViewControllerAnimated:completion:", method<void(Id, bool, std::function<void()>)>([](Id self, bool animated, std::function<void()> completion) {
            if (auto controller = cast<ViewController>(self))
                controller->dismissViewController(animated, std::move(completion));
        }));
        return c;
    }();
    return cls;
}

Ref<ViewController> ViewController::create()
{
    return make<ViewController>();
}

ViewController::ViewController() = default;

// Others may still hold the presented controller, so its raw back-pointer must not outlive this
// object.
ViewController::~ViewController()
{
    if (m_presented)
        m_presented->m_presenting = nullptr;
}

Ref<View> ViewController::view()
{
    // A loadView that asks for the view (as a hook may) gets nil rather than
    // loading again.
    if (!m_view && !m_loading) {
        m_loading = true;
        // Holds a reference to the controller while replaceable code runs.
        Id self = Id::retain(this);
        send(self, "loadView");
        m_loading = false;
        // Sent after the view is stored and the flag is down, so a handler that asks for the view
        // gets it. If loadView left no view, this is skipped and the next call tries again.
        if (m_view)
            send(self, "viewDidLoad");
    }
    return m_view;
}

// Sends no viewDidLoad. A view set before first use means loadView never runs for it, and setting
// null makes the next view() load again.
void ViewController::setView(Ref<View> view)
{
    m_view = std::move(view);
}

// The reference is stored as a plain Object, hence the cast; the result is null once the
// navigation controller is gone.
Ref<NavigationController> ViewController::navigationController() const
{
    return cast<NavigationController>(m_navigationController.get());
}

void ViewController::setNavigationController(NavigationController* controller)
{
    m_navigationController = WeakReference<Object>(controller);
}

const Ref<NavigationItem>& ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = NavigationItem::create();
    return m_navigationItem;
}

void ViewController::presentViewController(Ref<ViewController> presented, bool animated, std::function<void()> completion)
{
    // A controller presents one other at a time and has one presenter. A refused call does not run
    // the completion.
    if (!presented || m_presented || presented->m_presenting)
        return;
    Ref<View> own = view();
    Window* window = own->window();
    if (!window) {
        // A controller whose own view is in no window borrows the window of its navigation
        // controller's view.
        if (auto navigation = navigationController())
            window = navigation->view()->window();
    }
    // Both links are set before the first message, so a viewWillAppear: handler already sees the
    // presentation.
    m_presented = presented;
    presented->m_presenting = this;
    Id presentedId = presented;
    send(presentedId, "viewWillAppear:", animated);
    auto presentedView = presented->view();
    // Without a window the view is not shown, yet the messages and the completion still run.
    if (window) {
        presentedView->setFrame(window->bounds());
        window->addSubview(presentedView);
    }
    send(presentedId, "viewDidAppear:", animated);
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // If A presents B and B presents C, a dismiss on C goes to B, which removes C; a dismiss on B
    // also removes C. With no link either way, nothing happens and the completion is not run.
    if (!m_presented) {
        if (m_presenting)
            m_presenting->dismissViewController(animated, std::move(completion));
        return;
    }
    // The local reference keeps the presented controller alive through the last message, after
    // this controller has let go of it.
    Ref<ViewController> presented = std::move(m_presented);
    presented->m_presenting = nullptr;
    Id presentedId = presented;
    send(presentedId, "viewWillDisappear:", animated);
    // Calling view() on an unloaded controller would load a view just to remove it.
    if (presented->isViewLoaded())
        presented->view()->removeFromSuperview();
    send(presentedId, "viewDidDisappear:", animated);
    if (completion)
        completion();
}

// Defines the class during static initialization, before anything in the program calls
// staticClass.
[[maybe_unused]] static Class* const registered = ViewController::staticClass();

}
