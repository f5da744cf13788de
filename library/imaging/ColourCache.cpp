#include "library/imaging/ColourCache.h"

#include "library/imaging/ColourCacheFile.h"
#include "library/imaging/ColourCodec.h"
#include "library/imaging/SLColorArt.h"
#include "library/startup/TrackIdentifier.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileVersion.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <unistd.h>

using namespace platform;

namespace tessaline::imaging {

namespace {

// A store that meets other writers' versions at every turn stops after this
// many rounds (each means another writer wrote in between, so only a
// pathological contention gets here); what it holds is written by its next
// store.
constexpr int replaceRounds = 100;

// The entries of the cache file, kept between resolutions, so that a hit
// costs a stat and a lookup instead of a parse of the whole file. While the
// file is the very version they were read from or written as (held open, so
// that this has an exact answer) they are used as they are; another whole
// version is read and merged in. Records are never removed, so what was once
// read stays until the file itself goes or is damaged (then every track is
// new again).
//
// No lock is taken, yet no writer's record is lost: a write swaps the new
// file with the one in place and looks at what it displaced. When that is
// not the version the write was made from, another writer's replacement came
// in between: its entries are merged, and the store goes on until the file in
// place holds everything this process knows, whether by its own next write
// or by another writer's (which merges ours in the same way).
class ColourCacheMemory {
public:
    ColourRecords& records()
    {
        // Another device root (a test's) is another cache.
        auto root = DevicePath::root();
        if (root != m_root) {
            forget();
            m_root = root;
        }
        if (m_version && m_version->isCurrent(colourCachePath))
            return m_records;
        auto current = FileVersion::open(colourCachePath);
        if (!current) {
            forget();
            return m_records;
        }
        // A damaged file reads as empty, and the next write replaces it.
        if (!merge(*current, nullptr))
            m_records.clear();
        m_version = std::move(current);
        return m_records;
    }

    void store(const std::string& identifier, ColourRecord record)
    {
        records().insert_or_assign(identifier, std::move(record));
        // Whole files that writers which died left behind may hold records
        // the file lacks.
        for (auto& leftover : FileReplacement::abandonedTemporaries(colourCachePath)) {
            if (auto version = FileVersion::open(leftover))
                fillIn(*version);
            m_leftovers.push_back(leftover);
        }

        for (int round = 0; round < replaceRounds; ++round) {
            if (round > 0)
                backOff(round);
            auto xml = ColourCacheFile::toXML(m_records);
            auto outcome = xml ? FileReplacement::replace(colourCachePath, *xml, m_version ? &*m_version : nullptr) : FileReplacement::Outcome {};
            if (!outcome.written && !outcome.unmerged) {
                // The file is as it was; the next resolution reads it again
                // and so analyses this track again.
                m_version.reset();
                return;
            }
            if (outcome.written) {
                m_version = std::move(outcome.written);
                removeLeftovers();
            }
            if (!outcome.unmerged)
                return;
            if (!outcome.unmergedTemporary.empty())
                m_leftovers.push_back(outcome.unmergedTemporary);
            merge(*outcome.unmerged, &identifier);
            if (!outcome.written) {
                // Found in place: the next write is made from it.
                m_version = std::move(outcome.unmerged);
                continue;
            }
            // Ours is in place without theirs, unless a writer has replaced
            // ours since, with everything (its record of this track is then
            // as good as ours, and memory takes it, to be the file again).
            if (m_version->isCurrent(colourCachePath))
                continue;
            auto current = FileVersion::open(colourCachePath);
            if (!current)
                continue;
            bool holdsEverything = merge(*current, nullptr) == m_records.size();
            m_version = std::move(current);
            if (holdsEverything) {
                removeLeftovers();
                return;
            }
        }
        m_version.reset();
    }

private:
    // Two writers that meet keep meeting if they retry in step; a random
    // pause, longer each round (3.2 ms at most), parts them.
    void backOff(int round)
    {
        std::uniform_int_distribution<int> microseconds(0, 50 << std::min(round, 6));
        usleep(static_cast<useconds_t>(microseconds(m_random)));
    }

    static std::optional<ColourRecords> recordsOf(const FileVersion& version)
    {
        auto bytes = version.contents(ColourCacheFile::limits.fileBytes);
        return bytes ? ColourCacheFile::parse(bytes->data(), bytes->size()) : std::nullopt;
    }

    // Another writer's entries are newer than those read before, but for
    // the one this process has just analysed. Answers how many entries the
    // version holds; nothing when it is damaged.
    std::optional<size_t> merge(const FileVersion& version, const std::string* ours)
    {
        auto records = recordsOf(version);
        if (!records)
            return std::nullopt;
        for (auto& [identifier, entry] : *records) {
            if (!ours || identifier != *ours)
                m_records.insert_or_assign(identifier, std::move(entry));
        }
        return records->size();
    }

    // What a writer that died left: only what nothing newer has.
    void fillIn(const FileVersion& version)
    {
        if (auto records = recordsOf(version)) {
            for (auto& [identifier, entry] : *records)
                m_records.try_emplace(identifier, std::move(entry));
        }
    }

    // Once the file in place holds what they held.
    void removeLeftovers()
    {
        for (auto& leftover : m_leftovers)
            FileReplacement::removeTemporary(leftover);
        m_leftovers.clear();
    }

    void forget()
    {
        m_records.clear();
        m_version.reset();
    }

    std::filesystem::path m_root;
    std::optional<FileVersion> m_version;
    ColourRecords m_records;
    std::vector<std::string> m_leftovers;
    std::minstd_rand m_random { static_cast<unsigned>(getpid()) };
};

ColourCacheMemory& cacheMemory()
{
    static ColourCacheMemory memory;
    return memory;
}

Ref<Color> colourOf(const std::optional<std::string>& entry)
{
    return entry ? colourFromHexText(*entry) : Color::clear();
}

}

ArtworkColours resolveArtworkColours(const Ref<Image>& artwork, bool* artworkChangedForSameTrack)
{
    auto& memory = cacheMemory();
    ColourRecords& records = memory.records();
    Id trackIdentifier = startup::trackIdentifierForImage(artwork);
    std::optional<std::string> identifier;
    if (trackIdentifier)
        identifier = trackIdentifier->description();

    auto found = identifier ? records.find(*identifier) : records.end();
    auto record = found != records.end() ? ColourCacheFile::coloursOf(found->second) : std::nullopt;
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
    if (identifier && PropertyList::isWritableText(*identifier))
        memory.store(*identifier, { colourHexText(colours.primary), colourHexText(colours.secondary), colourHexText(colours.background) });
    return colours;
}

}
