#pragma once

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace music {

// One item of the music library: what the player hands the now-playing
// screen.
struct Track {
    // The artwork file's own bytes ("artworkImageData"); none: no artwork.
    std::optional<std::vector<uint8_t>> artworkData;
    uint64_t persistentID = 0;
    std::string title;
    std::string artist;
    std::string album;
    double duration = 0;
    long rating = 0;
    bool isExplicit = false;
    // A radio item: its artwork is read from this URL (a device file's is
    // "file:///…") instead of the artwork data.
    std::optional<std::string> radioArtworkURL;
    // The artwork data decoded already, by whoever checked it: the item's
    // artwork keeps it instead of decoding the data again.
    platform::Ref<platform::Image> artworkImage;
};

// The small music library in the device root: one flat property list per
// track in this folder ("Title", "Artist", "Album", "PersistentID",
// "Duration", "Rating", "Explicit", "Artwork": a file name in the same
// folder; or "RadioArtworkURL", which makes the track a radio item), read in
// name order. Unreadable entries are left out, and so are those past the
// property-list reader's document limits (4 MiB, 32 levels, 32,768 objects);
// an artwork file longer than the image decoder takes is no artwork.
inline constexpr size_t largestArtworkFile = platform::ImageCodec::maximumFileBytes;
inline constexpr const char* musicLibraryFolder = "/var/mobile/Media/Music";
std::vector<Track> libraryTracks();

}
