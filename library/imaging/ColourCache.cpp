#include "library/imaging/ColourCache.h"

#include "library/imaging/ColourCacheFile.h"
#include "library/imaging/ColourCodec.h"
#include "library/imaging/SLColorArt.h"
#include "library/startup/TrackIdentifier.h"
#include "platform/foundation/FileVersion.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;

namespace tessaline::imaging {

namespace {

// A store that meets another writer's version at every turn is given up
// after this many rounds; each round means another writer wrote, so it only
// ends a pathological contention.
constexpr int replaceRounds = 100;

// The entries of the cache file, kept between resolutions for as long as the
// file is the very version they came from (held open, so that this has an
// exact answer), so that a hit costs a stat and a lookup instead of a parse
// of the whole file. The file stays the truth: any other version, by this
// process or another, is read again.
//
// No lock is taken, yet no writer's record is lost: a write swaps the new
// file with the one in place and looks at what it displaced; when that is
// not the version the write was made from, another writer's replacement
// came in between, and its entries are merged and the file written again.
class ColourCacheMemory {
public:
    ColourRecords& records()
    {
        if (!m_version || !m_version->isCurrent(colourCachePath))
            readFile();
        return m_records;
    }

    void store(const std::string& identifier, ColourRecord record)
    {
        records().insert_or_assign(identifier, std::move(record));
        // Whole files that writers which died left behind may hold records
        // the file lacks; they go once what is written holds them.
        auto leftovers = FileReplacement::abandonedTemporaries(colourCachePath);
        for (auto& leftover : leftovers)
            merge(FileVersion::open(leftover), nullptr);

        for (int round = 0; round < replaceRounds; ++round) {
            auto xml = ColourCacheFile::toXML(m_records);
            auto outcome = xml ? FileReplacement::replace(colourCachePath, *xml, m_version ? &*m_version : nullptr) : FileReplacement::Outcome {};
            if (!outcome.written && !outcome.unmerged) {
                // The file is as it was; the next resolution reads it again
                // and so analyses this track again.
                forget();
                return;
            }
            if (outcome.written) {
                m_version = std::move(outcome.written);
                for (auto& leftover : leftovers)
                    FileReplacement::removeTemporary(leftover);
                leftovers.clear();
            }
            if (!outcome.unmerged)
                return;
            if (!outcome.unmergedTemporary.empty())
                leftovers.push_back(outcome.unmergedTemporary);
            merge(outcome.unmerged, &identifier);
            if (!outcome.written)
                m_version = std::move(outcome.unmerged);
        }
        m_version.reset();
    }

private:
    void readFile()
    {
        forget();
        m_version = FileVersion::open(colourCachePath);
        if (!m_version)
            return;
        // A damaged file reads as empty, and the next write replaces it.
        auto bytes = m_version->contents(ColourCacheFile::limits.fileBytes);
        if (auto records = bytes ? ColourCacheFile::parse(bytes->data(), bytes->size()) : std::nullopt)
            m_records = std::move(*records);
    }

    // Another writer's entries: newer than those this process read, but for
    // the one it has just analysed; those only this process has stay.
    void merge(const std::optional<FileVersion>& theirs, const std::string* ours)
    {
        auto bytes = theirs ? theirs->contents(ColourCacheFile::limits.fileBytes) : std::nullopt;
        auto records = bytes ? ColourCacheFile::parse(bytes->data(), bytes->size()) : std::nullopt;
        if (!records)
            return;
        for (auto& [identifier, entry] : *records) {
            if (ours && identifier == *ours)
                continue;
            if (ours)
                m_records.insert_or_assign(identifier, std::move(entry));
            else
                m_records.try_emplace(identifier, std::move(entry));
        }
    }

    void forget()
    {
        m_records.clear();
        m_version.reset();
    }

    std::optional<FileVersion> m_version;
    ColourRecords m_records;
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
    Id trackIdentifier = trackIdentifierForImage(artwork);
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
