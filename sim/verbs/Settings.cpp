// settings [--page ID]... [--tap ROW]... [--toggle ROW]... [--slide ROW=VALUE]...
//   [--type ROW=TEXT]... [--share] [--back] [--at SECONDS] [--out F.png] [--tree F.json]
//   [--state F.json]: the Settings app with the pane, driven as a finger
// would, in the order the actions are given. An alert left on screen by an
// action is reported as "alert TITLE: MESSAGE".
#include "hosts/settings/SettingsApp.h"
#include "platform/foundation/Array.h"
#include "platform/render/JsonWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/RunLoop.h"
#include "prefs/PaneInterface.h"
#include "sim/Verb.h"

#include <algorithm>
#include <dlfcn.h>
#include <fstream>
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

bool run(settings::SettingsApp& app, const Action& action, std::string& error)
{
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

bool writeState(const settings::SettingsApp& app, const std::string& path)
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
    std::ofstream out(path);
    out << json.text() << "\n";
    return bool(out);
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
    for (auto* name : { "page", "tap", "toggle", "slide", "type" }) {
        command.add_option_function<std::string>(std::string("--") + name, [actions, name](const std::string& value) { actions->push_back({ name, value }); }, "")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->trigger_on_parse()
            ->allow_extra_args(false);
    }
    command.add_flag_callback("--share", [actions] { actions->push_back({ "share", {} }); }, "tap the share button on the navigation bar")->trigger_on_parse();
    command.add_flag_callback("--back", [actions] { actions->push_back({ "back", {} }); }, "go back one page")->trigger_on_parse();
    command.add_option("--at", *at, "seconds to run after the last action before the picture (default 1)")->check(CLI::Range(0.0, 3600.0));
    command.add_option("--out", *out, "write the screen as a PNG");
    command.add_option("--tree", *tree, "write the screen's view tree as JSON");
    command.add_option("--state", *state, "write the pane's exported globals and the open page's rows as JSON");
    return [actions, at, out, tree, state](const sim::GlobalOptions&) {
        // The labels' fonts are let go on every way out, so that a leak check
        // sees none.
        struct ReleaseRendererResources {
            ~ReleaseRendererResources() { Renderer::releaseResources(); }
        } release;
        auto& app = settings::SettingsApp::launch([](const std::string& line) { std::cout << line << "\n"; });
        if (!app.bundleHandle("TessalinePrefs")) {
            throw sim::VerbError::failure("the device root has no TessalinePrefs.bundle listed for the Settings app");
        }
        if (!app.openEntry("Tessaline")) {
            throw sim::VerbError::failure("the Settings app cannot open the Tessaline pane");
        }
        RunLoop::main().runFor(settleTime);
        std::vector<Ref<AlertView>> reported;
        for (size_t i = 0; i < actions->size(); ++i) {
            std::string error;
            if (!run(app, (*actions)[i], error)) {
                throw sim::VerbError::usage(error);
            }
            RunLoop::main().runFor(i + 1 < actions->size() ? settleTime : *at);
            reportNewAlerts(reported);
        }
        if (actions->empty())
            RunLoop::main().runFor(*at);
        std::cout.flush();
        if (!out->empty() && !Renderer::writePNG(Renderer::renderScreen().get(), *out)) {
            throw sim::VerbError::failure("cannot write '" + *out + "'");
        }
        if (!tree->empty() && !ViewTreeDump::writeScreen(*tree, app.viewNames())) {
            throw sim::VerbError::failure("cannot write '" + *tree + "'");
        }
        if (!state->empty() && !writeState(app, *state)) {
            throw sim::VerbError::failure("cannot write '" + *state + "'");
        }
        return 0;
    };
}

const sim::VerbRegistration registration({ "settings", "open the Settings app with the Tessaline pane and drive it", configure });

}
