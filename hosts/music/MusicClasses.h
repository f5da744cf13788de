#pragma once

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

}
