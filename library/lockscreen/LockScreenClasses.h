#pragma once

#include "library/startup/ClassLookup.h"

// The host and outside classes the lock screen reaches by name, looked up on
// first use and kept (repeated while nil).
namespace tessaline::lockscreen::classes {

inline ClassLookup SBMediaController { "SBMediaController" };
inline ClassLookup TLLockScreenView { "TLLockScreenView" };
inline ClassLookup CVResources { "CVResources" };
inline ClassLookup CVAPI { "CVAPI" };
inline ClassLookup NowPlayingArtView { "_NowPlayingArtView" };
inline ClassLookup MPUSystemMediaControlsView { "_MPUSystemMediaControlsView" };
inline ClassLookup SBControlCenterSectionView { "SBControlCenterSectionView" };
inline ClassLookup MusicNowPlayingTitlesView { "MusicNowPlayingTitlesView" };

}
