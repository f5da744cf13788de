#pragma once

#include "hosts/settings/ListController.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace settings {

// The simulated Settings app ("com.apple.Preferences"): a window with the
// root controller ("PSRootController", a navigation controller) showing the
// app's own list, whose last group holds one row per settings bundle that
// the preference loader lists in "/Library/PreferenceLoader/Preferences"
// (each entry plist's "entry": "bundle", "label", "detail", "cell"). A
// bundle is opened ("/Library/PreferenceBundles/NAME.bundle/NAME") when the
// list is built, before any of its pages, as the Settings app loads it; its
// first page is the entry's "detail" class.
//
// The driver's actions are what a finger does; `log` gets one line for every
// value stored, notification posted and address, mail or post opened, and
// `storeFailures` the reason of every value that could not be stored (which
// the user sees in an alert).
class SettingsApp {
public:
    using Log = std::function<void(const std::string&)>;
    // Starts the app in this process; once per process.
    static SettingsApp& launch(Log log, Log storeFailures = {});
    static SettingsApp* current();

    platform::Ref<platform::NavigationController> navigation() const { return m_navigation; }
    platform::Ref<platform::ViewController> topPage() const;
    platform::Ref<ListController> topList() const;
    // The handle of an opened bundle, by name; null when it did not open.
    void* bundleHandle(const std::string& name) const;

    // Opens the page of the Settings list's row with that label. False when
    // there is no such row or it opens nothing.
    bool openEntry(const std::string& label);
    // A row of the open list page: its identifier, its label, or "@N", its
    // position counting from 0 in the page's row order.
    platform::Ref<Specifier> findRow(const std::string& row) const;
    platform::Ref<platform::TableViewCell> cellFor(const Specifier&) const;
    // A button laid over the row's cell (the slider row's typed-entry area),
    // the topmost when there are several; null without one.
    platform::Ref<platform::Button> buttonOver(const Specifier&) const;
    // A tap goes to the button over the row when it has one; otherwise it
    // selects the row.
    bool tapRow(const std::string& row);
    bool toggleRow(const std::string& row);
    bool slideRow(const std::string& row, double value);
    bool back();
    // A tap on the button at the right of the navigation bar (the pane's
    // share button); false when the open page put none there.
    bool tapRightBarButton();

    // Runs the main loop for that long as the device's display does, a
    // frame at a time: after each frame the windows are laid out and the
    // background queues' work is handed to the main queue.
    void runFor(double seconds);

    // The alert on top, its text field, and a tap on its button of that title.
    platform::Ref<platform::AlertView> topAlert() const;
    bool pressAlertButton(const std::string& title);
    // Types into the first responder key by key; a character without a key
    // on the keyboard shown is pasted.
    bool typeText(const std::string& text);

    // What the tree dump calls the app's views: "navigationBar", the open
    // page's "table" and each of its rows' cells by the row's identifier,
    // the keyboard's view ("numberPad" while it shows the number pad, else
    // "keyboard") and every alert on screen ("alert").
    platform::ViewTreeDump::Names viewNames() const;

private:
    SettingsApp() = default;
    void boot();

    platform::Ref<platform::Window> m_window;
    platform::Ref<platform::NavigationController> m_navigation;
    std::vector<std::pair<std::string, void*>> m_bundles;
};

}
