#include "library/imaging/ColourCache.h"

#include "library/imaging/ColourCacheMemory.h"
#include "library/imaging/ColourCodec.h"
#include "library/imaging/SLColorArt.h"
#include "library/core/TrackIdentifier.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;

namespace tessaline::imaging {

namespace {

Ref<Color> colourOf(const std::optional<std::string>& entry)
{
    return entry ? colourFromHexText(*entry) : Color::clear();
}

}

ArtworkColours resolveArtworkColours(const Ref<Image>& artwork, bool* artworkChangedForSameTrack)
{
    auto& memory = ColourCacheMemory::shared();
    Id trackIdentifier = core::trackIdentifierForImage(artwork);
    std::optional<std::string> identifier;
    if (trackIdentifier)
        identifier = trackIdentifier->description();

    auto record = identifier ? memory.coloursFor(*identifier) : std::nullopt;
    bool sameTrackChanged = artworkChangedForSameTrack && *artworkChangedForSameTrack;
    if (record && !sameTrackChanged)
        return { colourOf(record->primary), colourOf(record->secondary), colourOf(record->background) };

    if (artworkChangedForSameTrack)
        *artworkChangedForSameTrack = false;
    auto art = ColorArt::make(artwork);
    ArtworkColours colours { art->primaryColor(), art->secondaryColor(), art->backgroundColor() };
    // An identifier the file cannot carry is treated as none: the track is
    // analysed each time rather than written into a record that would read
    // back under another name.
    if (identifier && PropertyList::isWritableText(*identifier)) {
        // Quiet whatever became of it: a cache that cannot be kept costs
        // analyses, and these colours are the fresh ones either way.
        (void)memory.store(*identifier, { colourHexText(colours.primary), colourHexText(colours.secondary), colourHexText(colours.background) });
    }
    return colours;
}

}
