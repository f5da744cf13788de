#include "platform/ui/ViewController.h"

#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"

namespace platform {

using namespace MethodBinding;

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
        c->setMethod("loadView", method<void(Id)>([](Id self) {
            if (auto controller = cast<ViewController>(self))
                controller->setView(View::create(Screen::main()->bounds()));
        }));
        c->setMethod("viewDidLoad", method<void(Id)>([](Id) { }));
        for (const char* selector : { "viewWillAppear:", "viewDidAppear:", "viewWillDisappear:", "viewDidDisappear:" })
            c->setMethod(selector, method<void(Id, bool)>([](Id, bool) { }));
        return c;
    }();
    return cls;
}

ViewController::ViewController() = default;

Ref<View> ViewController::view()
{
    // A loadView that asks for the view (as a hook may) gets nil rather than
    // loading again.
    if (!m_view && !m_loading) {
        m_loading = true;
        auto self = Id::retain(this);
        send(self, "loadView");
        m_loading = false;
        if (m_view)
            send(self, "viewDidLoad");
    }
    return m_view;
}

void ViewController::setView(Ref<View> view)
{
    m_view = std::move(view);
}

[[maybe_unused]] static Class* const registered = ViewController::staticClass();

}
