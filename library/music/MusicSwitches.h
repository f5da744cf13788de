#pragma once

#include "library/core/Preferences.h"

namespace tessaline::music {

// Whether the screen is restyled at all: the colours from the artwork, or
// the artwork backdrop with its own fixed colours.
inline bool eitherSwitchOn()
{
    return core::preferenceBool(core::Preference::MusicColourFromArtwork) || core::preferenceBool(core::Preference::MusicArtworkBG);
}

// The blurred backdrop is behind the controls: the unblurred artwork (mode
// Unchanged) is too busy to read text through, so it gets flat colours instead.
inline bool backdropShowing()
{
    return core::preferenceBool(core::Preference::MusicArtworkBG) && core::preferenceMode(core::Preference::MusicBackgroundMode) != core::BackgroundMode::Unchanged;
}

}
