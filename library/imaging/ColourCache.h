#pragma once

#include "library/core/DevicePaths.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace tessaline::imaging {

// The per-track colour cache, read and written by the lock screen and the
// Music app alike. Its folder is never made here: without it nothing is
// cached.
using core::colourCachePath;

struct ArtworkColours {
    platform::Ref<platform::Color> primary;
    platform::Ref<platform::Color> secondary;
    platform::Ref<platform::Color> background;
};

// The colours of an artwork: from the record of its track identifier when
// there is one, else from an analysis of the artwork, which is then recorded
// (when the artwork has an identifier XML can carry) and the whole file
// replaced atomically, with every other entry as it was and every record
// another process stored meanwhile, but for the least recently used when
// the file nears its reader's limits (see ColourCacheMemory). A file the
// reader refuses is never replaced: the colours then come from the analysis
// each time, as without a cache. `artworkChangedForSameTrack` (the lock
// screen's flag; nullptr elsewhere) forces the analysis and is cleared by it.
// Colours that come from a record are quantised to 8 bits and opaque; a
// missing entry reads as the clear colour. Runs on the caller's (main)
// thread.
ArtworkColours resolveArtworkColours(const platform::Ref<platform::Image>& artwork, bool* artworkChangedForSameTrack);

}
