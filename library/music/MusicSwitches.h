#pragma once

#include "library/core/Preferences.h"

namespace tessaline::music {

// Whether the screen is restyled at all: the colours from the artwork, or
// the artwork backdrop with its own fixed colours.
inline bool eitherSwitchOn()
{
    return core::preferenceBool("MusicColourFromArtwork") || core::preferenceBool("MusicArtworkBG");
}

// The blurred backdrop is behind the controls: the unblurred artwork (mode
// 2) is too busy to read text through, so it gets flat colours instead.
inline bool backdropShowing()
{
    return core::preferenceBool("MusicArtworkBG") && core::preferenceInteger("MusicBackgroundMode") != 2;
}

}
