#pragma once

#include "platform/runtime/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class StatusBar;
class View;
class Window;

// "UIApplication": the process's application object. It knows the windows
// alive (weakly: a window leaves the list when it dies), the key window,
// and the status bar, kept in the instance variable "_statusBar" as on the
// device so that code can reach it by name. The status bar spans the main
// screen's width.
class Application final : public Object {
public:
    static Class* staticClass();
    // Made on first use, of "UIApplication" unless launch chose a class.
    static Ref<Application> shared();
    // Makes the shared application an instance of `principalClass` (a
    // subclass of "UIApplication", as a host's own application class); does
    // nothing once the shared application exists.
    static Ref<Application> launch(Class* principalClass);

    const std::vector<Window*>& windows() const { return m_windows; }
    Window* keyWindow() const { return m_keyWindow; }
    void setKeyWindow(Window*);
    Ref<StatusBar> statusBar() const;
    // What the screen shows, back to front: the windows in their order, then
    // the status bar when there is one.
    std::vector<Ref<View>> screenLayers() const;
    // What the device does before it draws a frame: each of the screen's
    // layers lays out what changed (through dispatch, so that hooks on
    // layoutSubviews run).
    void layOutForDisplay() const;

    long statusBarStyle() const;
    void setStatusBarStyle(long);
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool);

    // Addresses: "http" and "https" always open; another scheme opens when
    // an app installed in the device root ("/Applications/NAME.app") lists
    // it under "CFBundleURLTypes" > "CFBundleURLSchemes" in its Info.plist.
    bool canOpenURL(const std::string& url) const;
    // Hands an address that can be opened to the URL handler (the host's:
    // the simulated device records it rather than leaving the process) and
    // answers whether it could.
    bool openURL(const std::string& url);
    using URLHandler = std::function<void(const std::string&)>;
    void setURLHandler(URLHandler handler) { m_urlHandler = std::move(handler); }

private:
    friend class Construction;
    Application();

    friend class Window;
    void windowCreated(Window*);
    void windowDestroyed(Window*);

    std::vector<Window*> m_windows;
    Window* m_keyWindow = nullptr;
    URLHandler m_urlHandler;
};

}
