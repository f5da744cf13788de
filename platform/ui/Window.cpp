/*
 * Defines the runtime class "UIWindow" over the view class and links each window to the shared
 * application. The constructor reports a new window there and the destructor reports its end,
 * while the key window is recorded in the application and not in the window itself. A new window
 * is hidden, so it needs makeKeyAndVisible() to show.
 */
#include "platform/ui/Window.h"

#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"

namespace platform {

using namespace MethodBinding;

Class* Window::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIWindow", View::staticClass(), [](Class* cls) { return Id(makeOfClass<Window>(cls)); });
        c->setMethod("makeKeyAndVisible", command<&Window::makeKeyAndVisible>());
        c->setMethod("makeKeyWindow", command<&Window::makeKeyWindow>());
        c->setMethod("isKeyWindow", getter<&Window::isKeyWindow>());
        c->setMethod("rootViewController", method<Id(Id)>([](Id self) {
            auto window = cast<Window>(self);
            return window ? window->rootViewController() : Id();
        }));
        c->setMethod("setRootViewController:", method<void(Id, Id)>([](Id self, Id controller) {
            if (auto window = cast<Window>(self))
                window->setRootViewController(controller);
        }));
        // The receiver is ignored: every window answers with the main screen.
        c->setMethod("screen", method<Id(Id)>([](Id) { return Id(Screen::main()); }));
        return c;
    }();
    return cls;
}

Ref<Window> Window::create()
{
    return create(Screen::main()->bounds());
}

Ref<Window> Window::create(Rect frame)
{
    auto window = make<Window>();
    window->setFrame(frame);
    return window;
}

Window::Window()
{
    setHidden(true);
    Application::shared()->windowCreated(this);
}

Window::~Window()
{
    Application::shared()->windowDestroyed(this);
}

void Window::setRootViewController(Id controller)
{
    m_rootViewController = std::move(controller);
    // The controller is asked through the member because the argument has just been moved from.
    Id view = send<Id>(m_rootViewController, "view");
    if (auto content = cast<View>(view)) {
        // Bounds, not frame: the content lives in the window's own coordinates, so a window placed
        // at (0, 20) still has it at the origin.
        content->setFrame(bounds());
        addSubview(content);
    }
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    makeKeyWindow();
}

void Window::makeKeyWindow()
{
    Application::shared()->setKeyWindow(this);
}

bool Window::isKeyWindow() const
{
    return Application::shared()->keyWindow() == this;
}

[[maybe_unused]] static Class* const registered = Window::staticClass();

}
