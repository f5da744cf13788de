/*
 * Boots a Settings app inside the process and drives it by sending its controls the events a
 * finger would cause. launch() installs the listeners and runs boot(), which loads each listed
 * bundle, makes a row for it and puts the list in a navigation controller. The driver methods then
 * work on whatever page is on top: findRow() resolves a name to a row, cellFor() finds its cell,
 * and the action goes to the control or the page. Nearly all of them need launch() first, since
 * they go through the navigation controller. Events may leave work on the main loop, which
 * runFor() carries out.
 */
#include "hosts/settings/SettingsApp.h"

#include "hosts/settings/Composers.h"
#include "hosts/settings/PreferenceStore.h"
#include "hosts/settings/TableCell.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DynamicLibrary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>
#include <dlfcn.h>

using namespace platform;

namespace settings {

namespace {

constexpr const char* loaderFolder = "/Library/PreferenceLoader/Preferences";
SettingsApp* running = nullptr;

std::string textOf(const Id& value)
{
    return stringValue(value).value_or("");
}

// The class is defined on the first call and reused afterwards. Its setter is where a row's value
// enters PreferenceStore, and a failed store is shown to the user from here.
Class* rootControllerClass()
{
    static Class* cls = [] {
        Class* c = Class::define("PSRootController", NavigationController::staticClass());
        auto store = method<void(Id, Id, Id)>([](Id, Id value, Id specifier) {
            if (auto row = cast<Specifier>(specifier)) {
                if (auto written = PreferenceStore::write(*row, value); !written)
                    PreferenceStore::showFailure(written.reason());
            }
        });
        // The same function goes on the class and on its instances, so a message to either one
        // stores the value. It ignores its receiver and needs only the value and the specifier.
        c->metaclass()->setMethod("setPreferenceValue:specifier:", store);
        c->setMethod("setPreferenceValue:specifier:", store);
        return c;
    }();
    return cls;
}

// The rows of the Settings app's own list: a stock group, then one row per
// loaded bundle.
Class* appListClass()
{
    static Class* cls = [] {
        Class* c = Class::define("PrefsListController", ListController::staticClass());
        c->addIvar("_entries");
        c->setMethod("specifiers", method<Id(Id)>([](Id self) {
            // The list is built once and kept in "_specifiers"; an empty array counts as not
            // built. Because the stock rows make it non-empty, a list built before "_entries" is
            // set would stay cached without the bundle rows.
            Id cached = ivarNamed(self, "_specifiers");
            if (auto rows = cast<Array>(cached); rows && rows->count())
                return cached;
            std::vector<Id> rows;
            rows.push_back(Specifier::create("", GroupCell));
            for (auto* name : { "General", "Wallpapers & Brightness", "Privacy" }) {
                auto row = Specifier::create(name, LinkCell);
                rows.push_back(row);
            }
            rows.push_back(Specifier::create("", GroupCell));
            if (auto entries = cast<Array>(ivarNamed(self, "_entries"))) {
                for (auto& entry : entries->items())
                    rows.push_back(entry);
            }
            Id list = Array::make(std::move(rows));
            setIvarNamed(self, "_specifiers", list);
            return list;
        }));
        return c;
    }();
    return cls;
}

}

SettingsApp& SettingsApp::launch(Log log, Log storeFailures)
{
    // Only the first call boots the app. Later calls return the same one and ignore their
    // arguments.
    static SettingsApp* app = [&] {
        auto* made = new SettingsApp;
        // Set before boot(), so code that runs while bundles load can already reach the app
        // through current(). Calling launch() again from there would re-enter this initializer.
        running = made;
        // Installed ahead of boot() so that lines reported during loading reach the log.
        PreferenceStore::setListener(log);
        PreferenceStore::setFailureListener(storeFailures);
        made->boot();
        return made;
    }();
    return *app;
}

SettingsApp* SettingsApp::current()
{
    return running;
}

void SettingsApp::boot()
{
    // The identifier and the composer classes are in place before any bundle is opened, because a
    // bundle's own code can run as soon as it is loaded.
    MainBundle::setIdentifier("com.apple.Preferences");
    Composers::registerClasses();
    auto application = Application::shared();
    application->setURLHandler([](const std::string& url) { PreferenceStore::report("open " + url); });
    m_window = Window::create();
    m_window->setBackgroundColor(Color::white());
    // The keyboard's window comes right after the app's own, as on the device.
    Keyboard::window();

    std::vector<Id> entries;
    for (auto& file : FileManager::contentsOfDirectory(loaderFolder)) {
        // Both this file name and the bundle name below become parts of paths, so each is checked
        // before it is joined to a folder.
        if (!file.ends_with(".plist") || !DevicePath::isSafeComponent(file))
            continue;
        auto description = PropertyList::readDictionary(std::string(loaderFolder) + "/" + file);
        auto entry = description ? cast<Dictionary>(description->objectForKey("entry")) : nullptr;
        std::string bundle = entry ? textOf(entry->objectForKey("bundle")) : "";
        if (!DevicePath::isSafeComponent(bundle))
            continue;
        std::string folder = "/Library/PreferenceBundles/" + bundle + ".bundle";
        // Never waits on a FIFO in the binary's place, nor follows a link
        // planted there: such a bundle is as good as missing.
        void* handle = DynamicLibrary::open(folder + "/" + bundle, RTLD_NOW | RTLD_LOCAL).handle;
        // A bundle that does not open gets no row, and the rest of the list is still built.
        if (!handle)
            continue;
        // The handle is kept and never closed here, since the row's detail class lives in that
        // library.
        m_bundles.emplace_back(bundle, handle);
        std::string label = textOf(entry->objectForKey("label"));
        // An entry without a label is shown under its bundle's name.
        auto row = Specifier::create(label.empty() ? bundle : label, LinkCell);
        // This lookup works only after the library is open, because loading it is what registers
        // the class.
        row->setDetailControllerClass(objc_getClass(textOf(entry->objectForKey("detail"))));
        row->setBundlePath(folder);
        entries.push_back(row);
    }

    Id list = send<Id>(send<Id>(appListClass(), "alloc"), "init");
    // Must precede the first request for the list's rows, which caches them.
    setIvarNamed(list, "_entries", Array::make(std::move(entries)));
    if (auto page = cast<ViewController>(list))
        page->setTitle("Settings");
    Id root = send<Id>(send<Id>(rootControllerClass(), "alloc"), "initWithRootViewController:", list);
    m_navigation = cast<NavigationController>(root);
    m_window->setRootViewController(root);
    m_window->makeKeyAndVisible();
    RunLoop::main().runFor(0);
}

Ref<ViewController> SettingsApp::topPage() const
{
    return m_navigation->topViewController();
}

Ref<ListController> SettingsApp::topList() const
{
    return cast<ListController>(Id(topPage()));
}

// When two entries name the same bundle it is listed twice, and the first handle is returned.
void* SettingsApp::bundleHandle(const std::string& name) const
{
    for (auto& [bundle, handle] : m_bundles) {
        if (bundle == name)
            return handle;
    }
    return nullptr;
}

// Success is judged by the navigation stack: if it holds one page before the selection and two
// after, a page was opened. The row is looked for on the page now on top, so call this while the
// Settings list is showing.
bool SettingsApp::openEntry(const std::string& label)
{
    auto page = topList();
    auto row = page ? findRow(label) : nullptr;
    if (!row || !row->detailControllerClass())
        return false;
    size_t depth = m_navigation->viewControllers().size();
    page->selectSpecifier(*row);
    return m_navigation->viewControllers().size() > depth;
}

Ref<Specifier> SettingsApp::findRow(const std::string& name) const
{
    auto page = topList();
    if (!page)
        return nullptr;
    auto rows = page->specifiers();
    // The length test leaves at most eight digits after the "@", so the conversion cannot
    // overflow. With three rows "@2" is the last and "@3" gives null without trying names, while
    // "@" alone or "@x" is treated as an ordinary name.
    if (name.size() > 1 && name[0] == '@' && name.find_first_not_of("0123456789", 1) == std::string::npos && name.size() < 10) {
        size_t index = std::stoul(name.substr(1));
        return index < rows.size() ? rows[index] : nullptr;
    }
    // Identifiers are searched through all rows before labels, so an identifier on a later row
    // beats an equal label on an earlier one. Rows without an "id" already match by label here, as
    // their identifier falls back to it.
    for (auto& row : rows) {
        if (row->identifier() == name)
            return row;
    }
    for (auto& row : rows) {
        if (row->name() == name)
            return row;
    }
    return nullptr;
}

// The position is worked out on the page on top, so the row must belong to that page.
Ref<TableViewCell> SettingsApp::cellFor(const Specifier& row) const
{
    auto page = topList();
    if (!page)
        return nullptr;
    auto [section, index] = page->positionOf(&row);
    return page->table()->cellAt(section, index);
}

Ref<Button> SettingsApp::buttonOver(const Specifier& row) const
{
    auto cell = cellFor(row);
    Ref<Button> found;
    // Later subviews lie above earlier ones, so keeping the last button found gives the topmost. A
    // missing cell is treated as having no subviews.
    for (auto& subview : cell ? cell->subviews() : std::vector<Ref<View>>()) {
        if (auto button = cast<Button>(Id(subview)))
            found = button;
    }
    return found;
}

bool SettingsApp::tapRow(const std::string& name)
{
    auto page = topList();
    auto row = findRow(name);
    // A row was found only if there is a list page, so `page` needs no test of its own below.
    // Group rows take no taps.
    if (!row || row->cellType() == GroupCell)
        return false;
    if (auto button = buttonOver(*row))
        button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    else
        page->selectSpecifier(*row);
    return true;
}

// A missing row, a cell of another kind and a control that is no switch all end as null and return
// false. The touch is sent as an event so that the switch's own handlers run.
bool SettingsApp::toggleRow(const std::string& name)
{
    auto row = findRow(name);
    auto cell = row ? cast<TableCell>(Id(cellFor(*row))) : nullptr;
    auto control = cell ? cast<Switch>(Id(cell->control())) : nullptr;
    if (!control)
        return false;
    control->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    return true;
}

bool SettingsApp::slideRow(const std::string& name, double value)
{
    auto row = findRow(name);
    auto cell = row ? cast<TableCell>(Id(cellFor(*row))) : nullptr;
    auto slider = cell ? cast<Slider>(Id(cell->control())) : nullptr;
    if (!slider)
        return false;
    // The value is set before the event, because handlers of the change read it from the slider.
    slider->setValue(value);
    slider->sendActionsForControlEvents(ControlEvent::ValueChanged);
    return true;
}

bool SettingsApp::back()
{
    // With one page on the stack there is nothing to go back to.
    if (m_navigation->viewControllers().size() < 2)
        return false;
    auto button = m_navigation->navigationBar()->backButton();
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    return true;
}

void SettingsApp::runFor(double seconds)
{
    constexpr double frame = 1.0 / 60;
    auto& loop = RunLoop::main();
    // Steps are at most one frame: 0.04 seconds runs as about 0.0167, 0.0167 and 0.0067. The body
    // runs once even for zero or a negative time, so there is always one layout.
    for (double left = std::max(seconds, 0.0);;) {
        double step = std::min(left, frame);
        loop.runFor(step);
        for (Window* window : Application::shared()->windows())
            window->layoutIfNeeded();
        // Waiting in each frame lets the next frame's loop run what the background work handed
        // over. The final run of zero seconds does the same for the last frame.
        OperationQueue::waitUntilBackgroundWorkIsDone();
        left -= step;
        if (left <= 0)
            break;
    }
    loop.runFor(0);
}

bool SettingsApp::tapRightBarButton()
{
    auto button = m_navigation->navigationBar()->rightButton();
    if (!button || button->isHidden())
        return false;
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    return true;
}

Ref<AlertView> SettingsApp::topAlert() const
{
    auto alerts = AlertView::visibleAlerts();
    // The last visible alert is taken as the top one.
    return alerts.empty() ? nullptr : alerts.back();
}

bool SettingsApp::pressAlertButton(const std::string& title)
{
    auto alert = topAlert();
    if (!alert)
        return false;
    auto& titles = alert->buttonTitles();
    // The first button with this title is pressed, and only on the top alert, so alerts beneath it
    // cannot be reached until it is gone.
    for (size_t i = 0; i < titles.size(); ++i) {
        if (titles[i] == title) {
            alert->clickButton(long(i));
            return true;
        }
    }
    return false;
}

// The names are keyed by plain view pointers that keep nothing alive, so use the result before the
// page or its cells change.
ViewTreeDump::Names SettingsApp::viewNames() const
{
    ViewTreeDump::Names names;
    names[m_navigation->navigationBar().get()] = "navigationBar";
    if (auto page = topList()) {
        auto table = page->table();
        names[table.get()] = "table";
        for (auto& row : page->specifiers()) {
            auto [section, index] = page->positionOf(row.get());
            // A negative section marks a row without a place in the table, and the table may have
            // no cell for a position; such rows get no name.
            if (auto cell = section < 0 ? nullptr : table->cellAt(section, index))
                names[cell.get()] = row->identifier();
        }
    }
    auto field = Keyboard::firstResponder();
    names[Keyboard::view().get()] = field && field->keyboardType() == TextField::NumberPad ? "numberPad" : "keyboard";
    for (auto& alert : AlertView::visibleAlerts())
        names[alert.get()] = "alert";
    return names;
}

bool SettingsApp::typeText(const std::string& text)
{
    auto field = Keyboard::firstResponder();
    if (!field)
        return false;
    // Walks the UTF-8 text one character at a time, taking its length from the lead byte: "é" is
    // C3 A9, and C3 lies between C0 and E0, so two bytes are taken together.
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        std::string character = text.substr(i, length);
        i += length;
        // The key is looked up anew for each character, as a key press can change what the
        // keyboard shows.
        if (auto key = Keyboard::keyFor(character))
            key->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        else
            field->insertText(character);
    }
    return true;
}

}
