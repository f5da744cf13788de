/*
 * Rebuilds the library folder from a fixed table: for each track it draws the named artwork, saves
 * it as a PNG and writes a property list that points to it. The table's order becomes the play
 * order through the number at the front of each list's name.
 */
#include "MusicLibrary.h"

#include "DemoArtwork.h"
#include "PropertyListWriter.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace generator {

namespace {

struct LibraryTrack {
    // Must match a name in demoArtworks() exactly, or the track is skipped without an error.
    const char* artwork; // a demo artwork's name
    const char* title;
    const char* artist;
    const char* album;
    // Below 2^53, so the integer survives the plist's number as written.
    double persistentID;
    double duration;
    long rating;
    bool isExplicit;
};

constexpr LibraryTrack tracks[] = {
    { "Aurora", "Northern Lights", "Aurora Fields", "Polar Nights", 7104219836410001, 247, 4, false },
    { "Bloom", "Petals in the Rain", "The Gardeners", "Bloom", 7104219836410002, 198, 5, false },
    { "Neon Grid", "Night Drive", "Neon Grid", "Synthwave Summer", 7104219836410003, 312, 3, true },
    { "Dunes", "Sand and Wind", "Dune Sea", "Mirage", 7104219836410004, 265, 0, false },
};

}

void writeMusicLibrary(const std::filesystem::path& folder)
{
    // Wipes the folder with everything in it, so nothing from an earlier run lingers; pass one
    // that holds nothing else.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto artworks = demoArtworks();
    int number = 1;
    for (auto& track : tracks) {
        auto artwork = std::find_if(artworks.begin(), artworks.end(), [&](const DemoArtwork& candidate) { return std::string(candidate.name) == track.artwork; });
        if (artwork == artworks.end())
            continue;
        std::string artworkFile = std::string(track.artwork) + ".png";
        Canvas canvas(320, 320);
        artwork->draw(canvas);
        canvas.writePng(folder / artworkFile);

        PropertyListWriter entry;
        entry.string("Title", track.title);
        entry.string("Artist", track.artist);
        entry.string("Album", track.album);
        entry.number("PersistentID", track.persistentID);
        entry.number("Duration", track.duration);
        entry.number("Rating", double(track.rating));
        entry.boolean("Explicit", track.isExplicit);
        entry.string("Artwork", artworkFile);
        char name[16];
        // Counts only the tracks that are written, so a skipped one leaves no gap. The zero keeps
        // name order right up to 99: "01 Northern Lights.plist" sorts before "10 ...".
        std::snprintf(name, sizeof name, "%02d ", number++);
        entry.write(folder / (name + std::string(track.title) + ".plist"));
    }
}

}
