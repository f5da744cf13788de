#pragma once

#include "library/core/ClassLookup.h"

// The host and outside classes the lock screen reaches by name, looked up on
// first use and kept (repeated while nil).
namespace tessaline::lockscreen::classes {

inline core::ClassLookup SBMediaController { "SBMediaController" };
inline core::ClassLookup TLLockScreenView { "TLLockScreenView" };
inline core::ClassLookup CVResources { "CVResources" };
inline core::ClassLookup CVAPI { "CVAPI" };
inline core::ClassLookup NowPlayingArtView { "_NowPlayingArtView" };
inline core::ClassLookup MPUSystemMediaControlsView { "_MPUSystemMediaControlsView" };
inline core::ClassLookup SBControlCenterSectionView { "SBControlCenterSectionView" };
inline core::ClassLookup MusicNowPlayingTitlesView { "MusicNowPlayingTitlesView" };

}
