#pragma once

#include "library/startup/ClassLookup.h"

// The host and outside classes the lock screen reaches by name, looked up on
// first use and kept (repeated while nil).
namespace tessaline::lockscreen::classes {

inline startup::ClassLookup SBMediaController { "SBMediaController" };
inline startup::ClassLookup TLLockScreenView { "TLLockScreenView" };
inline startup::ClassLookup CVResources { "CVResources" };
inline startup::ClassLookup CVAPI { "CVAPI" };
inline startup::ClassLookup NowPlayingArtView { "_NowPlayingArtView" };
inline startup::ClassLookup MPUSystemMediaControlsView { "_MPUSystemMediaControlsView" };
inline startup::ClassLookup SBControlCenterSectionView { "SBControlCenterSectionView" };
inline startup::ClassLookup MusicNowPlayingTitlesView { "MusicNowPlayingTitlesView" };

}
