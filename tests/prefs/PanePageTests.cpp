// The pane's pages in the Settings app with the pane loaded from its
// preference-loader entry: the offset page's slider rows with their typed
// entry, the root page's button rows and its support mail. Each scenario runs
// in a child process: the app and the pane's classes exist once per process.
#include "ChildProcess.h"
#include "PaneInstallation.h"
#include "TemporaryDeviceRoot.h"

#include "hosts/settings/SettingsApp.h"
#include "library/core/DevicePaths.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace platform;
using testing_support::TemporaryDeviceRoot;

namespace {

const std::string preferencesPath = tessaline::core::preferencesFilePath;

// The offset page open in a Settings app of this process, with its
// "manualOffsetX" row and the lines the framework reported.
struct OffsetPage {
    settings::SettingsApp* app = nullptr;
    std::vector<std::string>* log = nullptr;
    Ref<settings::Specifier> row;
    Ref<View> cell;
    Ref<Button> tapArea;

    std::vector<std::string> stores() const
    {
        std::vector<std::string> lines;
        std::copy_if(log->begin(), log->end(), std::back_inserter(lines), [](const std::string& line) { return line.starts_with("set "); });
        return lines;
    }
    Id currentAlert() const { return ivarNamed(Id(cell), "currentAlert"); }
    // The minus key on the keyboard's view, if it is there.
    Ref<Button> minusKey() const
    {
        auto keyboard = Keyboard::view();
        if (!keyboard)
            return nullptr;
        for (auto& subview : keyboard->subviews()) {
            if (auto key = cast<Button>(Id(subview)); key && stringValue(Id(key->titleForState(0))).value_or("") == "-")
                return key;
        }
        return nullptr;
    }
    // The slider of the row's cell as the table shows it now (a reload
    // may give the row a new cell).
    double sliderValue() const
    {
        auto shown = app->cellFor(*row);
        if (!shown)
            return std::nan("");
        std::function<double(const View&)> find = [&](const View& view) -> double {
            if (auto slider = dynamic_cast<const Slider*>(&view))
                return slider->value();
            for (auto& subview : view.subviews()) {
                double value = find(*subview);
                if (!std::isnan(value))
                    return value;
            }
            return std::nan("");
        };
        return find(*shown);
    }
};

ChildReport onOffsetPage(const std::function<void(OffsetPage&, Observations&)>& scenario, DeviceDescription::Overrides device = {})
{
    TemporaryDeviceRoot root;
    root.writeFile("/var/mobile/Library/Accounts/Accounts.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>Mail</key><true/></dict>\n</plist>\n");
    installPane(root);
    return inChildProcess([&](Observations& seen) {
        DeviceDescription::setOverrides(device);
        static std::vector<std::string> log;
        auto& app = settings::SettingsApp::launch([](const std::string& line) { log.push_back(line); });
        if (!app.openEntry("Tessaline")) {
            seen["error"] = "no root page";
            return;
        }
        app.runFor(0.5);
        if (auto support = app.findRow("support")) {
            // The button row's title keeps the pane's tint when the tint it
            // would inherit is another.
            auto cell = app.cellFor(*support);
            send(send<Id>(Id(app.topPage()), "view"), "setTintColor:", Id(Color::rgba(1, 0, 0, 1)));
            send(Id(cell), "layoutSubviews");
            auto title = cast<Label>(send<Id>(Id(cell), "titleTextLabel"));
            seen["support title"] = title && title->textColor() ? title->textColor()->description() : "(none)";
            // The support mail opens over the app's root controller; its
            // Cancel closes it through the page.
            app.tapRow("support");
            app.runFor(0.5);
            auto rootController = app.navigation();
            auto composer = rootController->presentedViewController();
            seen["mail shown"] = composer ? composer->isa()->name() : "(none)";
            if (composer)
                send(Id(composer), "_cancel");
            app.runFor(0.5);
            seen["mail after cancel"] = rootController->presentedViewController() ? "shown" : "closed";
        }
        if (!app.tapRow("offsets")) {
            seen["error"] = "no offset page";
            return;
        }
        app.runFor(0.5);
        OffsetPage page { &app, &log, app.findRow("manualOffsetX"), {}, {} };
        page.cell = page.row ? Ref<View>(app.cellFor(*page.row)) : nullptr;
        page.tapArea = page.row ? app.buttonOver(*page.row) : nullptr;
        if (!page.cell || !page.tapArea) {
            seen["error"] = "no slider row with a typed entry";
            return;
        }
        log.clear();
        scenario(page, seen);
    });
}

std::string rectText(const Rect& rect)
{
    auto number = [](double value) { return std::to_string(long(value)); };
    return number(rect.x()) + "," + number(rect.y()) + " " + number(rect.width()) + "x" + number(rect.height());
}

}

// The tap area covers the row's right 50 points and stays there; it opens a
// popup titled with the row's name, with the number pad, whose minus key
// comes 0.1 seconds later.
TEST(SliderCell, TapAreaOpensTheRowsPopupWithTheMinusKey)
{
    auto seen = onOffsetPage([](OffsetPage& page, Observations& seen) {
        seen["tap area"] = rectText(page.tapArea->frame());
        seen["cell"] = rectText(page.cell->bounds());
        seen["on the cell"] = page.tapArea->superview() == page.cell.get() ? "yes" : "no";
        seen["mask"] = std::to_string(page.tapArea->autoresizingMask());
        page.tapArea->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        RunLoop::main().runFor(0.05);
        auto alert = page.app->topAlert();
        if (!alert)
            return;
        seen["title"] = alert->title();
        seen["message"] = alert->message();
        std::string buttons;
        for (auto& title : alert->buttonTitles())
            buttons += "[" + title + "]";
        seen["buttons"] = buttons;
        seen["remembered"] = page.currentAlert() == Id(alert) ? "yes" : "no";
        seen["minus at 0.05 s"] = page.minusKey() ? "yes" : "no";
        RunLoop::main().runFor(0.1);
        auto minus = page.minusKey();
        if (!minus)
            return;
        seen["minus"] = rectText(minus->frame());
        auto colour = minus->titleColorForState(0);
        seen["minus colour"] = colour ? colour->description() : "(none)";
        seen["minus font"] = std::to_string(long(minus->titleFont()->pointSize()));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["cell"], "0,0 320x44");
    EXPECT_EQ(seen["tap area"], "270,0 50x44");
    EXPECT_EQ(seen["on the cell"], "yes");
    EXPECT_EQ(seen["mask"], std::to_string(Autoresizing::FlexibleLeftMargin));
    EXPECT_EQ(seen["title"], "Horizontal Offset");
    EXPECT_EQ(seen["message"], "Enter value");
    EXPECT_EQ(seen["buttons"], "[Cancel][Enter]");
    EXPECT_EQ(seen["remembered"], "yes");
    EXPECT_EQ(seen["minus at 0.05 s"], "no");
    EXPECT_EQ(seen["minus"], "0,162 106x54");
    EXPECT_EQ(seen["minus colour"], Color::black()->description());
    EXPECT_EQ(seen["minus font"], "30");
}

// "Cancel" stores nothing and keeps the popup remembered; "Enter" stores
// the typed number, redraws the slider at it and forgets the popup.
TEST(SliderCell, CancelStoresNothingAndEnterStoresAndRedraws)
{
    auto seen = onOffsetPage([](OffsetPage& page, Observations& seen) {
        page.tapArea->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        page.app->runFor(0.2);
        page.app->typeText("7");
        page.app->pressAlertButton("Cancel");
        page.app->runFor(0.2);
        seen["cancel stores"] = std::to_string(page.stores().size());
        seen["remembered after cancel"] = page.currentAlert() ? "yes" : "no";
        page.tapArea->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        page.app->runFor(0.2);
        page.app->typeText("42");
        page.app->pressAlertButton("Enter");
        page.app->runFor(0.2);
        auto stores = page.stores();
        seen["enter stores"] = stores.empty() ? "(none)" : stores.back();
        seen["remembered after enter"] = page.currentAlert() ? "yes" : "no";
        seen["slider"] = std::to_string(long(page.sliderValue()));
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["cancel stores"], "0");
    EXPECT_EQ(seen["remembered after cancel"], "yes");
    EXPECT_EQ(seen["enter stores"], "set manualOffsetX = 42");
    EXPECT_EQ(seen["remembered after enter"], "no");
    EXPECT_EQ(seen["slider"], "42");
}

TEST(PaneRoot, ButtonRowsKeepThePaneTintAndTheMailClosesThroughThePage)
{
    auto seen = onOffsetPage([](OffsetPage&, Observations&) { });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["support title"], Color::rgba(52 / 255.0, 170 / 255.0, 220 / 255.0, 1)->description());
    EXPECT_EQ(seen["mail shown"], "MFMailComposeViewController");
    EXPECT_EQ(seen["mail after cancel"], "closed");
}
