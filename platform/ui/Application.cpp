/*
 * Holds the state the whole process shares for its user interface: one application object, the
 * windows that report to it, the key window and the status bar. Both shared and launch lead to the
 * same instance, created by whichever call comes first, so a host that wants its own class must
 * call launch before anything asks for shared. The status bar lives in a runtime instance variable
 * and is looked up there at each use. URL questions are answered from the Info.plist files of
 * installed apps.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/URL.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

using namespace MethodBinding;

namespace {

// Set by staticClass, which launch calls before it creates the instance; the constructor and
// statusBar both need it. The null is a constant initialiser, so it cannot overwrite a value set
// earlier during start-up.
const Ivar* statusBarIvar = nullptr;

// Lives for the whole process: windows report to it as they die, whenever
// that is.
Application*& sharedInstance()
{
    static Application* application = nullptr;
    return application;
}

}

Class* Application::staticClass()
{
    static Class* cls = [] {
        // The factory receives the class being instantiated, so an object of a host's subclass
        // carries that subclass and not "UIApplication".
        Class* c = Class::define("UIApplication", rootClass(), [](Class* cls) { return Id(makeOfClass<Application>(cls)); });
        statusBarIvar = c->addIvar("_statusBar");
        // Set on the metaclass, so the class object answers it and not an instance.
        c->metaclass()->setMethod("sharedApplication", method<Id(Id)>([](Id) { return Id(shared()); }));
        c->setMethod("windows", method<Id(Id)>([](Id self) {
            auto application = cast<Application>(self);
            if (!application)
                return Id();
            // The array holds references of its own, unlike m_windows, so the windows in it stay
            // alive as long as the array does.
            std::vector<Id> windows;
            for (Window* window : application->windows())
                windows.push_back(Id::retain(window));
            return Id(Array::make(std::move(windows)));
        }));
        c->setMethod("keyWindow", getter<&Application::keyWindow>());
        c->setMethod("statusBarStyle", getter<&Application::statusBarStyle>());
        c->setMethod("setStatusBarStyle:", setter<&Application::setStatusBarStyle>());
        c->setMethod("setStatusBarStyle:animated:", method<void(Id, long, bool)>([](Id self, long style, bool) {
            if (auto application = cast<Application>(self))
                application->setStatusBarStyle(style);
        }));
        c->setMethod("isStatusBarHidden", getter<&Application::isStatusBarHidden>());
        c->setMethod("setStatusBarHidden:", setter<&Application::setStatusBarHidden>());
        c->setMethod("canOpenURL:", method<bool(Id, Id)>([](Id self, Id url) {
            auto application = cast<Application>(self);
            auto address = cast<URL>(url);
            // An argument that is not a URL object answers false.
            return application && address && application->canOpenURL(address->absoluteString());
        }));
        c->setMethod("openURL:", method<bool(Id, Id)>([](Id self, Id url) {
            auto application = cast<Application>(self);
            auto address = cast<URL>(url);
            return application && address && application->openURL(address->absoluteString());
        }));
        return c;
    }();
    return cls;
}

Ref<Application> Application::launch(Class* principalClass)
{
    Application*& application = sharedInstance();
    if (!application) {
        // A null class or one outside the "UIApplication" family falls back to the standard class.
        Class* cls = principalClass && principalClass->isSubclassOf(staticClass()) ? principalClass : staticClass();
        // The reference is given up without a release, so the object is never destroyed. The
        // pointer is set only once the constructor has returned; calling shared from within the
        // constructor would start a second launch.
        application = cast<Application>(cls->createInstance()).leak();
    }
    return Ref<Application>::retain(application);
}

Ref<Application> Application::shared()
{
    return launch(nullptr);
}

Application::Application()
{
    auto statusBar = make<StatusBar>();
    statusBar->setFrame({ 0, 0, Screen::main()->bounds().width(), StatusBar::height });
    setIvarValue(statusBarIvar->index(), statusBar);
}

Ref<StatusBar> Application::statusBar() const
{
    // Code can reach this variable by name and put something else there. The cast then gives null,
    // which is why the callers below test the bar before using it.
    return cast<StatusBar>(ivarValue(statusBarIvar->index()));
}

std::vector<Ref<View>> Application::screenLayers() const
{
    // Each entry is retained, so a caller can work through the list even if a window is closed
    // meanwhile.
    std::vector<Ref<View>> layers;
    for (Window* window : m_windows)
        layers.push_back(Ref<View>::retain(window));
    if (auto bar = statusBar())
        layers.push_back(bar);
    return layers;
}

void Application::layOutForDisplay() const
{
    // Layout may run hooks that open or close windows. The loop walks the copy from screenLayers,
    // so changes to m_windows do not disturb it.
    for (auto& layer : screenLayers())
        layer->layoutIfNeeded();
}

void Application::setKeyWindow(Window* window)
{
    // Not retained; windowDestroyed clears it when that window dies.
    m_keyWindow = window;
}

long Application::statusBarStyle() const
{
    auto bar = statusBar();
    return bar ? bar->style() : 0;
}

void Application::setStatusBarStyle(long style)
{
    if (auto bar = statusBar())
        bar->setStyle(style);
}

bool Application::isStatusBarHidden() const
{
    auto bar = statusBar();
    // Having no status bar counts as hidden.
    return !bar || bar->isHidden();
}

void Application::setStatusBarHidden(bool hidden)
{
    if (auto bar = statusBar())
        bar->setHidden(hidden);
}

bool Application::canOpenURL(const std::string& text) const
{
    auto url = URL::make(text);
    std::string scheme = url ? url->scheme() : "";
    // Text that makes no URL and a URL without a scheme both end here, before any directory is
    // read.
    if (scheme.empty())
        return false;
    if (scheme == "http" || scheme == "https")
        return true;
    for (auto& entry : FileManager::contentsOfDirectory("/Applications")) {
        // The name becomes part of a path below, so entries that DevicePath does not accept as a
        // single component are passed over.
        if (!entry.ends_with(".app") || !DevicePath::isSafeComponent(entry))
            continue;
        auto info = PropertyList::readDictionary("/Applications/" + entry + "/Info.plist");
        // A missing file, a missing key or a value of the wrong type turns into null at each
        // level, and the loop then runs over an empty list. One malformed Info.plist therefore
        // does not stop the search through the other apps.
        auto types = info ? cast<Array>(info->objectForKey("CFBundleURLTypes")) : nullptr;
        for (auto& type : types ? types->items() : std::vector<Id>()) {
            auto typeEntry = cast<Dictionary>(type);
            auto schemes = typeEntry ? cast<Array>(typeEntry->objectForKey("CFBundleURLSchemes")) : nullptr;
            for (auto& listed : schemes ? schemes->items() : std::vector<Id>()) {
                if (isEqualToString(listed, scheme))
                    return true;
            }
        }
    }
    return false;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    // The result is true even when no handler is set: it says that the address can be opened, not
    // that something received it.
    if (m_urlHandler)
        m_urlHandler(url);
    return true;
}

void Application::windowCreated(Window* window)
{
    // New windows go to the end, which screenLayers treats as the front.
    m_windows.push_back(window);
}

void Application::windowDestroyed(Window* window)
{
    std::erase(m_windows, window);
    // m_windows and m_keyWindow are plain pointers, so both must forget the window here or they
    // would point at a dead object.
    if (m_keyWindow == window)
        m_keyWindow = nullptr;
}

// Defines the class during start-up, which also sets statusBarIvar.
[[maybe_unused]] static Class* const registered = Application::staticClass();

}
