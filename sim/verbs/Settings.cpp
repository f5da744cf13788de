// settings [--page ID]... [--tap ROW]... [--toggle ROW]... [--slide ROW=VALUE]...
//   [--type ROW=TEXT]... [--pick ROW=#hex] [--drag-map X,Y]
//   [--drag-brightness X] [--hex TEXT] [--share] [--back] [--at SECONDS]
//   [--out F.png] [--tree F.json] [--state F.json]: the Settings app with the
// pane, driven as a finger would, in the order the actions are given. An
// alert left on screen by an action is reported as "alert TITLE: MESSAGE".
// A value the pane could not store ends the actions after its own; the
// pictures and state are written as the screen is then, and the run fails
// with the reason (standard error, exit 1).
#include "hosts/settings/SettingsApp.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/FileManager.h"
#include "platform/render/JsonWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "prefs/PaneInterface.h"
#include "sim/ScreenRun.h"
#include "sim/Verb.h"

#include <algorithm>
#include <dlfcn.h>
#include <iostream>

using namespace platform;

namespace {

struct Action {
    std::string kind;
    std::string argument;
};

// The time given to each action's delayed work (the option pages rebuild
// 0.3 seconds after a switch, the minus key comes 0.1 seconds after the
// popup) before the next action.
constexpr double settleTime = 0.5;

bool splitAssignment(const std::string& text, std::string& row, std::string& value)
{
    auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    row = text.substr(0, equals);
    value = text.substr(equals + 1);
    return true;
}

// A finger on the colour picker moves at the display's pace: a move every
// frame, so a drag shows how the picker drops the changes that come too
// close together.
constexpr double secondsPerMove = 1.0 / 60;
constexpr long dragMoves = 30;

// The picker of the open colour page, made by the page a moment after it
// opens.
Id openPicker(const settings::SettingsApp& app)
{
    Id page = app.topPage();
    return page && page->isa()->findIvar("colorPickerView") ? ivarNamed(page, "colorPickerView") : Id();
}

bool parseNumber(const std::string& text, double& number)
{
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    return !text.empty() && !*end && std::isfinite(number);
}

bool parsePoint(const std::string& text, Point& point)
{
    auto comma = text.find(',');
    return comma != std::string::npos && parseNumber(text.substr(0, comma), point.x) && parseNumber(text.substr(comma + 1), point.y);
}

// A drag on one of the picker's parts, from its cursor to `to` (in the
// part's coordinates).
bool dragOn(const Id& part, const char* cursorIvar, Point to, std::string& error, const std::string& option)
{
    auto view = cast<View>(part);
    auto cursor = view ? cast<View>(ivarNamed(part, cursorIvar)) : nullptr;
    if (!cursor) {
        error = option + ": the open page shows no colour picker";
        return false;
    }
    Rect area = view->bounds();
    if (!(to.x >= 0 && to.y >= 0 && to.x < area.width() && to.y < area.height())) {
        error = option + ": the point lies outside the " + std::to_string(int(area.width())) + " x " + std::to_string(int(area.height())) + " area";
        return false;
    }
    View* root = view.get();
    while (root->superview())
        root = root->superview();
    Point from = view->convertPointToView(cursor->center(), root);
    TouchSimulator::pan(*root, from, view->convertPointToView(to, root), dragMoves, secondsPerMove);
    return true;
}

bool runPickerAction(settings::SettingsApp& app, const Action& action, std::string& error)
{
    Id picker = openPicker(app);
    if (!picker) {
        error = "--" + action.kind + ": the open page shows no colour picker";
        return false;
    }
    if (action.kind == "drag-map") {
        Point to;
        if (!parsePoint(action.argument, to)) {
            error = "--drag-map wants X,Y in points on the map, not '" + action.argument + "'";
            return false;
        }
        return dragOn(send<Id>(picker, "colorMapView"), "_colorCursor", to, error, "--drag-map");
    }
    if (action.kind == "drag-brightness") {
        double x = 0;
        if (!parseNumber(action.argument, x)) {
            error = "--drag-brightness wants X in points on the slider, not '" + action.argument + "'";
            return false;
        }
        Id slider = send<Id>(picker, "brightnessSlider");
        auto view = cast<View>(slider);
        return dragOn(slider, "_brightnessCursor", { x, view ? view->bounds().midY() : 0 }, error, "--drag-brightness");
    }
    // --hex: the entry opens with "#" in it, which the text replaces.
    auto info = cast<View>(send<Id>(picker, "colorInfoView"));
    if (!info) {
        error = "--hex: the open page shows no colour picker";
        return false;
    }
    TouchSimulator::tapView(*info);
    app.runFor(settleTime);
    auto field = Keyboard::firstResponder();
    if (!field) {
        error = "--hex: the colour picker showed no entry";
        return false;
    }
    field->setText("");
    app.typeText(action.argument);
    app.pressAlertButton("Enter");
    return true;
}

// Opens the colour row's page and gives its picker the colour before the
// picker lays out its parts, as the page does with the stored colour.
bool pick(settings::SettingsApp& app, const std::string& row, const std::string& hex, std::string& error)
{
    if (hex.size() < 2 || hex.size() > 9 || hex[0] != '#' || hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        error = "--pick " + row + ": '" + hex + "' is not a colour code (# and 1 to 8 hexadecimal digits)";
        return false;
    }
    auto specifier = app.findRow(row);
    Class* page = specifier ? specifier->detailControllerClass() : nullptr;
    if (!page || page->name() != "QVTLColourPickerController" || !app.tapRow(row)) {
        error = "no colour row '" + row + "' on the open page";
        return false;
    }
    constexpr double step = 0.001;
    Id picker;
    for (double waited = 0; !(picker = openPicker(app)) && waited < settleTime; waited += step)
        RunLoop::main().runFor(step);
    if (!picker) {
        error = "--pick " + row + ": the colour page made no picker";
        return false;
    }
    auto code = std::stoul(hex.substr(1), nullptr, 16) & 0xffffff;
    send(picker, "setColor:", Id(Color::rgba(double(code >> 16) / 255, double((code >> 8) & 0xff) / 255, double(code & 0xff) / 255, 1)));
    return true;
}

bool run(settings::SettingsApp& app, const Action& action, std::string& error)
{
    if (action.kind == "drag-map" || action.kind == "drag-brightness" || action.kind == "hex")
        return runPickerAction(app, action, error);
    if (action.kind == "page") {
        if (app.openEntry(action.argument) || app.tapRow(action.argument))
            return true;
        error = "no page '" + action.argument + "' on the open page";
        return false;
    }
    if (action.kind == "tap") {
        if (app.tapRow(action.argument))
            return true;
        error = "no row '" + action.argument + "' to tap on the open page";
        return false;
    }
    if (action.kind == "toggle") {
        if (app.toggleRow(action.argument))
            return true;
        error = "no switch row '" + action.argument + "' on the open page";
        return false;
    }
    if (action.kind == "back") {
        if (app.back())
            return true;
        error = "--back: the Settings list has nothing to go back to";
        return false;
    }
    if (action.kind == "share") {
        if (app.tapRightBarButton())
            return true;
        error = "--share: the open page has no share button";
        return false;
    }
    std::string row, value;
    if (!splitAssignment(action.argument, row, value)) {
        error = "--" + action.kind + " wants ROW=VALUE, not '" + action.argument + "'";
        return false;
    }
    if (action.kind == "slide") {
        char* end = nullptr;
        double number = std::strtod(value.c_str(), &end);
        if (value.empty() || *end || !std::isfinite(number)) {
            error = "--slide " + row + ": '" + value + "' is not a number";
            return false;
        }
        if (app.slideRow(row, number))
            return true;
        error = "no slider row '" + row + "' on the open page";
        return false;
    }
    if (action.kind == "pick")
        return pick(app, row, value, error);
    if (action.kind == "type") {
        auto specifier = app.findRow(row);
        auto tapArea = specifier ? app.buttonOver(*specifier) : nullptr;
        if (!tapArea) {
            error = "row '" + row + "' has no typed entry";
            return false;
        }
        tapArea->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        RunLoop::main().runFor(settleTime);
        app.typeText(value);
        if (!app.pressAlertButton("Enter")) {
            error = "row '" + row + "' showed no entry popup";
            return false;
        }
        return true;
    }
    error = "unknown action";
    return false;
}

// Reports the alerts that came up since the last call and are still shown,
// so that a refusal (no mail account, no social service) is seen in the
// output as the user sees it on screen.
void reportNewAlerts(std::vector<Ref<AlertView>>& reported)
{
    for (auto& alert : AlertView::visibleAlerts()) {
        if (std::find(reported.begin(), reported.end(), alert) != reported.end())
            continue;
        reported.push_back(alert);
        std::cout << "alert " << alert->title() << ": " << alert->message() << "\n";
    }
}

platform::Outcome<void> writeState(const settings::SettingsApp& app, const std::string& path)
{
    void* handle = app.bundleHandle("TessalinePrefs");
    auto* exports = handle ? static_cast<const tessaline::prefs::PaneExports*>(dlsym(handle, tessaline::prefs::paneExportsSymbol)) : nullptr;
    JsonWriter json;
    json.beginObject();
    json.key("loaded");
    json.boolean(exports != nullptr);
    if (exports) {
        json.key("iPad");
        json.boolean(*exports->iPad);
        json.key("defaultBarTint");
        if (*exports->defaultBarTint)
            json.string((*exports->defaultBarTint)->description());
        else
            json.null();
        json.key("machineName");
        json.string(exports->machineName());
        json.key("kHRColorInfoViewLabelHeight");
        json.number(*exports->kHRColorInfoViewLabelHeight);
        json.key("kHRColorInfoViewCornerRadius");
        json.number(*exports->kHRColorInfoViewCornerRadius);
    }
    json.key("page");
    auto page = app.topPage();
    json.string(page ? page->isa()->name() : "");
    json.key("specifiers");
    json.beginArray();
    if (auto list = app.topList()) {
        for (auto& row : list->specifiers())
            json.string(row->identifier());
    }
    json.endArray();
    json.key("alert");
    if (auto alert = app.topAlert())
        json.string(alert->title() + ": " + alert->message());
    else
        json.null();
    json.endObject();
    std::string text = json.text() + "\n";
    return FileManager::writeHostFileAtomically(path, text.data(), text.size());
}

sim::VerbRunner configure(CLI::App& command)
{
    auto actions = std::make_shared<std::vector<Action>>();
    auto at = std::make_shared<double>(1.0);
    auto out = std::make_shared<std::string>();
    auto tree = std::make_shared<std::string>();
    auto state = std::make_shared<std::string>();
    // The actions keep the order they were given in, across kinds, so they
    // are taken from the command line as it was parsed.
    struct ActionOption {
        const char* name;
        const char* help;
    };
    static constexpr ActionOption actionOptions[] = {
        { "page", "ID: open the page that entry or row of the open page leads to (lockOptions, musicOptions, offsets, ...)" },
        { "tap", "ROW: tap the row with that identifier (a slider row opens its typed-entry popup with the number pad)" },
        { "toggle", "ROW: flip the switch of that row" },
        { "slide", "ROW=VALUE: move that row's slider to the value" },
        { "type", "ROW=TEXT: open that slider row's typed entry, type the text and press Enter" },
        { "pick", "ROW=#hex: open that colour row's picker at the colour" },
        { "drag-map", "X,Y: drag the picker's cursor to that point of the colour map, a move per display frame" },
        { "drag-brightness", "X: drag the picker's brightness slider to that point" },
        { "hex", "TEXT: type a code into the picker's hex entry" },
    };
    for (auto& option : actionOptions) {
        const char* name = option.name;
        command.add_option_function<std::string>(std::string("--") + name, [actions, name](const std::string& value) { actions->push_back({ name, value }); }, option.help)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->trigger_on_parse()
            ->allow_extra_args(false);
    }
    command.add_flag_callback("--share", [actions] { actions->push_back({ "share", {} }); }, "tap the share button on the navigation bar")->trigger_on_parse();
    command.add_flag_callback("--back", [actions] { actions->push_back({ "back", {} }); }, "go back one page")->trigger_on_parse();
    command.add_option("--at", *at, "seconds to run after the last action before the picture (default 1)")->check(sim::secondsUpTo(3600));
    command.add_option("--out", *out, "write the screen as a PNG");
    command.add_option("--tree", *tree, "write the screen's view tree as JSON");
    command.add_option("--state", *state, "write the pane's exported globals and the open page's rows as JSON");
    return [actions, at, out, tree, state](const sim::GlobalOptions&) {
        Renderer::ResourcesReleasedAtEnd resources;
        auto storeFailures = std::make_shared<std::vector<std::string>>();
        auto& app = settings::SettingsApp::launch([](const std::string& line) { std::cout << line << "\n"; },
            [storeFailures](const std::string& reason) { storeFailures->push_back(reason); });
        if (!app.bundleHandle("TessalinePrefs")) {
            throw sim::VerbError::failure("the device root has no TessalinePrefs.bundle listed for the Settings app");
        }
        if (!app.openEntry("Tessaline")) {
            throw sim::VerbError::failure("the Settings app cannot open the Tessaline pane");
        }
        app.runFor(settleTime);
        std::vector<Ref<AlertView>> reported;
        for (size_t i = 0; i < actions->size(); ++i) {
            std::string error;
            if (!run(app, (*actions)[i], error)) {
                throw sim::VerbError::usage(error);
            }
            app.runFor(i + 1 < actions->size() ? settleTime : *at);
            reportNewAlerts(reported);
            // The user sees the alert; the actions stop there, as those that
            // follow would act on settings that are not what was asked for.
            if (!storeFailures->empty())
                break;
        }
        if (actions->empty())
            app.runFor(*at);
        std::cout.flush();
        if (!out->empty()) {
            sim::ScreenRun::writePicture(*out);
        }
        if (!tree->empty()) {
            if (auto written = ViewTreeDump::writeScreen(*tree, app.viewNames()); !written)
                throw sim::VerbError::unwritten(*tree, written.reason());
        }
        if (!state->empty()) {
            if (auto written = writeState(app, *state); !written)
                throw sim::VerbError::unwritten(*state, written.reason());
        }
        if (!storeFailures->empty())
            throw sim::VerbError::failure(storeFailures->front());
        return 0;
    };
}

const sim::VerbRegistration registration({ "settings", "open the Settings app with the Tessaline pane and drive it", configure });

}
