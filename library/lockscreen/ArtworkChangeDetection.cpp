/*
 * Tells whether a new artwork differs from the current one, by its source data or by its JPEG
 * bytes. The data test comes first because it needs no image; after a real change
 * rememberArtworkData stores the new data. Both caches are keyed by image identity, so an entry
 * answers only for the image it was made from.
 */
#include "library/lockscreen/ArtworkChangeDetection.h"

#include "library/lockscreen/LockScreenGlobals.h"
#include "platform/graphics/ImageCodec.h"

#include <array>
#include <optional>
#include <vector>

using namespace platform;

namespace tessaline::lockscreen {

namespace {

// Both sides of a comparison need this one quality, as equal pixels encoded at different qualities
// give different bytes.
constexpr double changeDetectionQuality = 0.01;

struct KeptEncoding {
    uint64_t identity = 0; // 0 is no object's identity
    std::optional<std::vector<uint8_t>> bytes;
};

// The current artwork's and the last candidate's: after a change the
// candidate is the current artwork, after none the current one stays.
std::array<KeptEncoding, 2> keptEncodings;

struct KeptData {
    uint64_t identity = 0;
    Ref<Data> data;
};
KeptData keptData;

std::optional<std::vector<uint8_t>> encodingOf(const Ref<Image>& image)
{
    if (!image)
        return std::nullopt;
    // The bytes are moved out and the entry is left spent, so encodesLikeCurrentArtwork has to
    // refill both entries after its lookups. A kept failure (nullopt) is returned too and not
    // tried again.
    for (auto& kept : keptEncodings) {
        if (kept.identity == image->identity())
            return std::move(kept.bytes);
    }
    return ImageCodec::encodeJPEG(*image, changeDetectionQuality);
}

}

void rememberArtworkData(const Ref<Image>& artwork, Ref<Data> data)
{
    if (artwork && data)
        keptData = { artwork->identity(), std::move(data) };
    else
        keptData = {};
}

bool isCurrentArtworksData(const std::vector<uint8_t>& data)
{
    Ref<Image> current = currentArtwork;
    return current && keptData.data && keptData.identity == current->identity() && keptData.data->bytes() == data;
}

bool encodesLikeCurrentArtwork(const Ref<Image>& candidate)
{
    Ref<Image> current = currentArtwork;
    auto currentBytes = encodingOf(current);
    // The same image must not be looked up twice, since the first lookup has emptied its entry;
    // its bytes are copied instead.
    auto candidateBytes = candidate == current ? currentBytes : encodingOf(candidate);
    bool equal = currentBytes && candidateBytes && *currentBytes == *candidateBytes;
    // With A current and B compared, A and B are kept; once B is current, comparing C encodes only
    // C.
    keptEncodings = { KeptEncoding { current ? current->identity() : 0, std::move(currentBytes) },
        KeptEncoding { candidate ? candidate->identity() : 0, std::move(candidateBytes) } };
    return equal;
}

}
