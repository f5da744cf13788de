#include "library/imaging/ColourCache.h"

#include "library/imaging/ColourCacheMemory.h"
#include "library/imaging/ColourCodec.h"
#include "library/imaging/SLColorArt.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;

namespace tessaline::imaging {

namespace {

Ref<Color> colourOf(const std::optional<std::string>& entry)
{
    return entry ? colourFromHexText(*entry) : Color::clear();
}

}

ArtworkColours resolveArtworkColours(const Ref<Image>& artwork, const Id& trackIdentifier, ColourSource source)
{
    auto& memory = ColourCacheMemory::shared();
    std::optional<std::string> identifier;
    if (trackIdentifier)
        identifier = trackIdentifier->description();

    auto record = identifier && source == ColourSource::RecordFirst ? memory.coloursFor(*identifier) : std::nullopt;
    if (record)
        return { colourOf(record->primary), colourOf(record->secondary), colourOf(record->background) };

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
