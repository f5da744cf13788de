#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/runtime/Class.h"

// The Music app's classes, each a runtime class with the selectors and
// instance variables the device's has:
//   MusicNowPlayingViewController   the now-playing screen's controller
//   MusicNowPlayingPlaybackControlsView, MPDetailSlider,
//   MusicNowPlayingVolumeSlider, MusicNowPlayingTransportControls,
//   MPTransportButton, MPButton, MPURatingControl, MusicNowPlayingTitlesView,
//   MPUVignetteBackgroundView       its parts
//   MusicFlipsideTracksViewController the track list behind the artwork
//   MusicTheme                      +tintColor, the app's red
//   MPAVItem, MPRadioAVItem, MPMediaItem, MPMediaItemArtwork, RadioTrack,
//   RadioArtworkCollection, RadioArtwork   the player's items
// The screen's chrome is the platform's UINavigationController and its bar.
namespace music {

void registerClasses();
platform::Class* applicationClass();
platform::Class* nowPlayingControllerClass();
platform::Class* avItemClass();
platform::Class* radioItemClass();
// hosts/music/Flipside.cpp
platform::Class* flipsideClass();

// The screen as the app lays itself out in an interface orientation, in
// points: the main screen's bounds, their sides swapped on a pad in
// landscape (a phone's Music app stays upright).
platform::Size screenSize(long orientation);
// Whether the app runs on a pad, as the current device's idiom says.
bool isPad();

// The height in which the controls' rows (progress, titles, transport,
// volume, buttons) stand at their full spacing; a shorter view closes them
// up.
inline constexpr double controlRowsHeight = 184;

// A pad's controls: in portrait the phone's rows in a column of this width
// (the progress track as wide); in landscape, on a screen at least
// `padBarWidth` wide, one bar `padBarHeight` high along the screen's foot,
// the transport and the volume `padBarSideWidth` wide on either side of a
// progress track `padBarProgressWidth` wide, its times in `padBarTimeWidth`
// at either end.
inline constexpr double padColumnWidth = 486;
inline constexpr double padBarHeight = 76;
inline constexpr double padBarSideWidth = 240;
inline constexpr double padBarProgressWidth = 316;
inline constexpr double padBarTimeWidth = 44;
inline constexpr double padBarWidth = 1024;

}
