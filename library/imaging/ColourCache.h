#pragma once

#include "library/core/DevicePaths.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Object.h"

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

// Where the colours of a track with a record come from.
enum class ColourSource {
    RecordFirst, // the record; the analysis only without one
    Analysis,    // the analysis (the track's artwork changed), which replaces the record
};

// The colours of an artwork: from the record of its track identifier (nil:
// none; keyed by its description) when there is one, else from an analysis
// of the artwork, which is then recorded (when the identifier is one XML can
// carry) and the whole file
// replaced atomically, with every other entry as it was and every record
// another process stored meanwhile, but for the least recently used when
// the file nears its reader's limits (see ColourCacheMemory). A file the
// reader refuses is never replaced: the colours then come from the analysis
// each time, as without a cache.
// Colours that come from a record are quantised to 8 bits and opaque; a
// missing entry reads as the clear colour. Runs on the caller's (main)
// thread.
ArtworkColours resolveArtworkColours(const platform::Ref<platform::Image>& artwork, const platform::Id& trackIdentifier, ColourSource source);

}
