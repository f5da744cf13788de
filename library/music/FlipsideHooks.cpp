// The track list behind the artwork is a plain light page: while it is up
// the status bar is black and its bar loses its shade; when it goes, the
// now-playing screen's colours come back.
#include "library/music/FlipsideHooks.h"

#include "library/music/MusicGlobals.h"
#include "library/music/MusicSwitches.h"
#include "library/core/DeviceIdiom.h"
#include "library/core/Preferences.h"
#include "platform/foundation/Array.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Application.h"

using namespace platform;
using namespace tessaline::core;

namespace tessaline::music {

namespace {

constexpr double fixStuffDelay = 0.1;

void setStatusBarColour(const Id& colour)
{
    send(ivarNamed(Id(Application::shared()), "_statusBar"), "setForegroundColor:", colour);
}

constinit Slot<void(Id, bool)> previousFlipsideViewWillAppear;
constinit Slot<void(Id, bool)> previousFlipsideViewWillDisappear;

void flipsideViewWillAppear(Id self, bool animated)
{
    previousFlipsideViewWillAppear(self, animated);
    flipsideActive = true;
    if (deviceReportsPad())
        setStatusBarColour(Id(Color::black()));
    else
        send(self, "performSelector:withObject:afterDelay:", "fixStuff", Id(), fixStuffDelay);
}

void flipsideViewWillDisappear(Id self, bool animated)
{
    previousFlipsideViewWillDisappear(self, animated);
    flipsideActive = false;
    if (eitherSwitchOn())
        setStatusBarColour(Id(musicPCol));
}

// The list's bar draws a shade of its own under the segmented control.
void fixStuff(Id self)
{
    if (!eitherSwitchOn())
        return;
    setStatusBarColour(Id(Color::black()));
    Id bar = send<Id>(ivarNamed(self, "_segmentedControl"), "superview");
    Id backdrop = ivarNamed(bar, "__backgroundView");
    auto layers = cast<Array>(send<Id>(backdrop, "subviews"));
    if (layers && layers->count() > 0)
        send(layers->objectAtIndex(0), "setHidden:", true);
}

}

std::vector<HookRow> flipsideRows()
{
    const char* list = "MusicFlipsideTracksViewController";
    return {
        replace(list, "viewWillAppear:", flipsideViewWillAppear, previousFlipsideViewWillAppear),
        replace(list, "viewWillDisappear:", flipsideViewWillDisappear, previousFlipsideViewWillDisappear),
        add(list, "fixStuff", "v@:", fixStuff),
    };
}

}
