#pragma once

#include "hosts/drivers/BootOnce.h"
#include "hosts/music/MusicLibrary.h"
#include "platform/foundation/Geometry.h"
#include "platform/runtime/Object.h"

#include <string>
#include <vector>

namespace music {

// Drives the Music app as a person and the player do, for the simulator and
// the tests. Everything happens on the main run loop's virtual clock, with a
// display pass (the layout of every window) at each frame.
//
// The host's documented order, for every new item: the controller's
// _updateForCurrentItemAnimated: (the animation flag), then either
// _createContentViewForItem:contentViewController: (a new content view, put
// in place of the old one) or, when asked to update in place,
// _updateContentView:forItem: on the existing content view.
namespace MusicDriver {

using BootOptions = hosts::BootOptions;

// Registers the app's classes, makes this process "com.apple.Music", runs
// the tweak loader (unless asked not to), then launches the app with its
// now-playing screen not yet shown. Answers the tweaks opened, in order.
std::vector<std::string> boot(BootOptions = {});

// Shows the now-playing screen (viewWillAppear: … viewDidAppear:).
void showNowPlaying();
// The screen goes away (viewWillDisappear:, viewDidDisappear:).
void leaveNowPlaying();
// The player moves to this item; `inPlace` hands it to the existing content
// view instead of making a new one.
void play(const Track&, bool inPlace = false);
// 1 portrait, 3 or 4 landscape: the will/did rotation callbacks around it.
// A pad turns the app's window and status bar with it; a phone's Music app
// stays upright.
void rotate(long orientation);
// The screen as the app shows it, in points: the main screen's bounds, their
// sides swapped on a pad in landscape.
platform::Size screenSize();
void openFlipside();
void closeFlipside();
// The info button brings up the station's actions; they stay up until
// finished with (an action picked or the sheet cancelled).
void tapInfoButton();
void finishStationActions();
// Taps on the content view, 1 or 2 in a row.
void tapArtwork(long taps);

void runFor(double seconds);
constexpr double settleTime = 1.0;

platform::Id nowPlayingController();
platform::Id contentView();

}

}
