/*
 * Gives the shared lock-screen state its single definition, with C linkage so symbols keep their
 * plain names; references start out null.
 */
#include "library/lockscreen/LockScreenGlobals.h"

extern "C" {
platform::Ref<platform::Image> currentArtwork;
platform::Ref<platform::View> activeTLLockScreenView;
platform::Ref<platform::View> activeLockScreenView;
platform::Ref<platform::ImageView> backgroundArtworkView;
platform::Ref<platform::View> backgroundArtworkDarkenView;
platform::Ref<platform::View> backgroundColourView;
platform::Ref<platform::Color> pCol;
platform::Ref<platform::Color> sCol;
platform::Ref<platform::Color> bCol;
platform::Ref<platform::View> lsScrubThumbView;
platform::Ref<platform::Image> LSMaxVolImage;
platform::Ref<platform::Image> LSMinVolImage;
// Zero is the "unrecorded" mark: layoutSubviews stores the centre only while it finds 0 here.
double lsClockOrigY = 0;
bool artworkChangedForSameTrack = false;
bool lockScreenActive = false;
bool isConvergence = false;
bool convergenceConfigured = false;
// Filled only while null, so a later lock keeps the first wallpaper.
platform::Ref<platform::Image> convergenceBackground;
platform::Ref<platform::Image> convergenceBlurredBackground;
}
