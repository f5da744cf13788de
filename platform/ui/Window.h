#pragma once

#include "platform/ui/View.h"

namespace platform {

// "UIWindow": the root of a screen's view tree. As on the device a window
// is hidden until it is made key and visible; the application keeps a list
// of the windows alive (without owning them) and which one is key.
class Window : public View {
public:
    static Class* staticClass();
    // The main screen's bounds.
    static Ref<Window> create();
    static Ref<Window> create(Rect frame);

protected:
    friend class Construction;
    Window();

public:
    ~Window() override;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // The controller whose view the window shows ("rootViewController");
    // setting it puts that view into the window, filling it.
    const Id& rootViewController() const { return m_rootViewController; }
    void setRootViewController(Id controller);

private:
    Id m_rootViewController;
};

}
