#pragma once

#include "library/core/Export.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

// The lock screen's shared globals, exported under their own names for the
// simulator and for outside code. They hold strong references and release
// the old object on assignment; they are touched only on the host's main
// thread.
TESSALINE_EXPORTED_BEGIN
extern "C" {
// The artwork now shown: the track's, or the theme's placeholder while the
// track has none; nil before the first change or when the placeholder is
// missing.
extern platform::Ref<platform::Image> currentArtwork;
// The themed cover (a "TLLockScreenView") that replaces the plug-in's own
// artwork view, or stands in Convergence's scroll view.
extern platform::Ref<platform::View> activeTLLockScreenView;
// The host's "SBLockScreenView" whose layout ran last.
extern platform::Ref<platform::View> activeLockScreenView;
// The full-screen backdrops behind the lock screen's foreground: the
// processed artwork, the tint over it, and the artwork's background colour.
extern platform::Ref<platform::ImageView> backgroundArtworkView;
extern platform::Ref<platform::View> backgroundArtworkDarkenView;
extern platform::Ref<platform::View> backgroundColourView;
// The control colours: primary, secondary, background.
extern platform::Ref<platform::Color> pCol;
extern platform::Ref<platform::Color> sCol;
extern platform::Ref<platform::Color> bCol;
// The bar inside the progress slider's thumb, in the primary colour.
extern platform::Ref<platform::View> lsScrubThumbView;
// The volume slider's own value images as first seen: every tint starts
// from them.
extern platform::Ref<platform::Image> LSMaxVolImage;
extern platform::Ref<platform::Image> LSMinVolImage;
// The date view's vertical centre as first seen; 0 until recorded.
extern double lsClockOrigY;
// New artwork arrived for the track of the previous one: the next colour
// resolution analyses again, and clears it.
extern bool artworkChangedForSameTrack;
// Between the lock-screen controller's activate and deactivate.
extern bool lockScreenActive;
// Whether Convergence's lock screen is in charge, whether it was set up
// for the current lock, and its own wallpaper images as first seen.
extern bool isConvergence;
extern bool convergenceConfigured;
extern platform::Ref<platform::Image> convergenceBackground;
extern platform::Ref<platform::Image> convergenceBlurredBackground;
}
TESSALINE_EXPORTED_END
