/*
 * Builds the station's actions sheet as one dimmed view holding two rounded panels, the actions
 * above and Cancel below, and puts it straight on the window of the controller it covers. The
 * sheet's own controller goes back to the caller, who keeps it and later hands it in again to take
 * the view down.
 */
#include "hosts/music/StationActions.h"
#include "hosts/music/MusicClasses.h"

#include "platform/runtime/Message.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <string>

using namespace platform;

namespace music {

namespace {

constexpr double margin = 8;
constexpr double rowHeight = 57;
constexpr const char* actions[] = { "Play More Like This", "Never Play This Song", "Add to iTunes Wish List" };

// Asked by message for each row, so a changed +tintColor shows in the next sheet built.
Ref<Color> appTint()
{
    return cast<Color>(send<Id>(objc_getClass("MusicTheme"), "tintColor"));
}

// A rounded group of rows, each a centred title over a hairline.
Ref<View> group(Rect frame, std::initializer_list<const char*> titles, bool bold)
{
    auto panel = View::create(frame);
    panel->setBackgroundColor(Color::grey(0.97, 1));
    panel->setClipsToBounds(true);
    panel->layer().setCornerRadius(4);
    double y = 0;
    for (const char* title : titles) {
        // The first row has no hairline, since the panel's edge is above it.
        if (y > 0) {
            auto line = View::create(Rect { 0, y, frame.width(), 0.5 });
            line->setBackgroundColor(Color::grey(0.8, 1));
            panel->addSubview(line);
        }
        auto row = Label::create({ 0, y, frame.width(), rowHeight }, title);
        row->setFont(bold ? Font::boldSystem(20) : Font::system(20));
        row->setTextColor(appTint());
        row->setTextAlignment(Label::Centre);
        panel->addSubview(row);
        y += rowHeight;
    }
    return panel;
}

}

Id presentStationActions(const Id& over)
{
    // The whole screen as the app shows it: a pad's turns with it.
    Rect screen { {}, screenSize(send<long>(over, "interfaceOrientation")) };
    auto sheet = View::create(screen);
    sheet->setBackgroundColor(Color::grey(0, 0.4));
    double width = screen.width() - 2 * margin;
    // Laid out from the foot up. On a 320 by 568 screen Cancel starts at 568 - 8 - 57 = 503, and
    // the three actions, 171 high, start at 503 - 8 - 171 = 324.
    double cancelY = screen.height() - margin - rowHeight;
    double actionsHeight = rowHeight * std::size(actions);
    // The panel's height counts the whole array while the titles are listed one by one, so a new
    // action must be added in both places.
    sheet->addSubview(group({ margin, cancelY - margin - actionsHeight, width, actionsHeight }, { actions[0], actions[1], actions[2] }, false));
    sheet->addSubview(group({ margin, cancelY, width, rowHeight }, { "Cancel" }, true));
    auto controller = ViewController::create();
    controller->setView(sheet);
    if (auto view = cast<View>(send<Id>(over, "view")); view && view->window())
        view->window()->addSubview(sheet);
    return Id(controller);
}

void dismissStationActions(const Id& actions)
{
    // Only the view leaves the screen here; the caller clears its own reference to the controller.
    if (auto controller = cast<ViewController>(actions))
        controller->view()->removeFromSuperview();
}

}
