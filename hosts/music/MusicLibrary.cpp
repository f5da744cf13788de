/*
 * Reads the library folder afresh on every call and builds one Track from each property list that
 * can be read, in the order of the sorted file names. The result is a plain copy, so later changes
 * to the folder show only after another call.
 */
#include "hosts/music/MusicLibrary.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"

#include <algorithm>

using namespace platform;

namespace music {

std::vector<Track> libraryTracks()
{
    std::vector<Track> tracks;
    auto names = FileManager::contentsOfDirectory(musicLibraryFolder);
    // Names sort as text, so "10.plist" comes before "2.plist".
    std::sort(names.begin(), names.end());
    for (auto& name : names) {
        // The suffix takes six characters, so seven is the shortest name with something before it.
        // The size test must come first: for a shorter name the unsigned subtraction would wrap.
        if (name.size() < 7 || name.substr(name.size() - 6) != ".plist")
            continue;
        auto entry = PropertyList::readDictionary(std::string(musicLibraryFolder) + "/" + name);
        if (!entry)
            continue;
        Track track;
        track.title = stringValue(entry->objectForKey("Title")).value_or("");
        track.artist = stringValue(entry->objectForKey("Artist")).value_or("");
        track.album = stringValue(entry->objectForKey("Album")).value_or("");
        track.persistentID = uint64_t(integerValue(entry->objectForKey("PersistentID")));
        track.duration = doubleValue(entry->objectForKey("Duration"));
        track.rating = integerValue(entry->objectForKey("Rating"));
        track.isExplicit = boolValue(entry->objectForKey("Explicit"));
        // A value with a slash, such as "../cover.png", is ignored and the track stays without
        // artwork.
        if (auto artwork = stringValue(entry->objectForKey("Artwork")); artwork && artwork->find('/') == std::string::npos) {
            if (auto bytes = FileManager::readRegularFile(std::string(musicLibraryFolder) + "/" + *artwork, largestArtworkFile))
                track.artworkData = std::move(*bytes);
        }
        if (auto url = stringValue(entry->objectForKey("RadioArtworkURL")))
            track.radioArtworkURL = *url;
        tracks.push_back(std::move(track));
    }
    return tracks;
}

}
