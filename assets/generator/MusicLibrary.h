#pragma once

#include <filesystem>

namespace generator {

// The demo device's small music library, as the Music app reads it: for each
// track its artwork (a demo artwork drawn again, at its full 640 × 640
// pixels, as a plain file the app decodes at 1 pixel per point) and a flat
// property list ("Title", "Artist", "Album", "PersistentID", "Duration",
// "Rating", "Explicit", "Artwork": the artwork's file name beside it).
// Entries are named so that their name order is the play order.
void writeMusicLibrary(const std::filesystem::path& folder);

}
