#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/runtime/Class.h"

// "TLLockScreenView", a "UIView": the themed cover of the lock screen. The
// lock screen makes one with
//   [[TLLockScreenView alloc] initWithFrame:bounds andThemeName:name andPreferences:preferences]
// and feeds it each new artwork with updateWithImage:. Its tree, back to
// front: a container (a plain view) holding the background image view, the
// artwork view ("albumArtworkView", masked by the theme's mask) and the
// overlay image view. Instance variables: "currentTheme", "albumArtworkView".
//
// The functions below are the selectors' bodies, named after their first
// keyword; callers send the selectors.
namespace tessaline::themes::TLLockScreenView {

// initWithFrame:andThemeName:andPreferences:
platform::Id initWithFrame(platform::Id self, platform::Rect frame, platform::Id themeName, platform::Id preferences);
// updateWithImage: a 0.2-second cross-dissolve of the artwork view.
void updateWithImage(platform::Id self, platform::Id image);
// themeName: the name given at construction.
platform::Id themeName(platform::Id self);
// image and setImage: the view answers them without holding an image.
platform::Id image(platform::Id self);
void setImage(platform::Id self, platform::Id image);

}
