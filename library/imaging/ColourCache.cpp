#include "library/imaging/ColourCache.h"

#include "library/imaging/ColourCacheFile.h"
#include "library/imaging/ColourCodec.h"
#include "library/imaging/SLColorArt.h"
#include "library/startup/TrackIdentifier.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"

#include <filesystem>
#include <sys/stat.h>

using namespace platform;

namespace tessaline::imaging {

namespace {

// What tells one version of the cache file from another without reading it:
// a replacement by rename changes the inode, a rewrite in place the size or
// the modification time.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t modifiedSeconds;
    long modifiedNanoseconds;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::filesystem::path& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity { info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec };
}

// The records of the cache file, kept between resolutions for as long as the
// file keeps its identity, so that a hit costs a stat and a lookup instead of
// a parse of the whole file. The file stays the truth: any change to it, by
// this process or another, makes the next resolution read it again.
class ColourCacheMemory {
public:
    ColourRecords& records()
    {
        auto path = DevicePath::resolve(colourCachePath);
        auto identity = path ? identityOf(*path) : std::nullopt;
        if (!identity) {
            forget();
            return m_records;
        }
        if (m_identity && *m_identity == *identity && m_path == *path)
            return m_records;
        forget();
        m_path = *path;
        // Tens of MiB at 10^5 records.
        auto bytes = FileManager::readRegularFile(colourCachePath, 64 << 20);
        if (bytes)
            m_records = ColourCacheFile::parse(bytes->data(), bytes->size());
        // Replaced while it was read: what was read may be either version,
        // so it is not trusted past this resolution.
        if (identityOf(*path) == identity)
            m_identity = identity;
        return m_records;
    }

    void store(const std::string& identifier, ColourRecord record)
    {
        m_records.insert_or_assign(identifier, std::move(record));
        std::string xml = ColourCacheFile::toXML(m_records);
        if (!FileManager::writeAtomically(colourCachePath, xml.data(), xml.size())) {
            // The file is as it was; the next resolution reads it again and
            // so analyses this track again.
            forget();
            return;
        }
        auto path = DevicePath::resolve(colourCachePath);
        auto identity = path ? identityOf(*path) : std::nullopt;
        m_path = path.value_or(std::filesystem::path());
        // Another writer may have replaced the file since the rename; a size
        // that is not ours gives it away, and the file is then read again.
        if (identity && static_cast<size_t>(identity->size) == xml.size())
            m_identity = identity;
        else
            m_identity.reset();
    }

private:
    void forget()
    {
        m_records.clear();
        m_identity.reset();
    }

    std::filesystem::path m_path;
    std::optional<FileIdentity> m_identity;
    ColourRecords m_records;
};

ColourCacheMemory& cacheMemory()
{
    static ColourCacheMemory memory;
    return memory;
}

Ref<Color> colourOfEntry(const std::optional<std::string>& entry)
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
    bool sameTrackChanged = artworkChangedForSameTrack && *artworkChangedForSameTrack;
    if (found != records.end() && !sameTrackChanged) {
        const ColourRecord& record = found->second;
        return { colourOfEntry(record.primary), colourOfEntry(record.secondary), colourOfEntry(record.background) };
    }

    if (artworkChangedForSameTrack)
        *artworkChangedForSameTrack = false;
    auto art = ColorArt::make(artwork);
    ArtworkColours colours { art->primaryColor(), art->secondaryColor(), art->backgroundColor() };
    // An identifier the file cannot carry is treated as none: the track is
    // analysed each time rather than written into a record that would read
    // back under another name.
    if (identifier && ColourCacheFile::isRepresentable(*identifier))
        memory.store(*identifier, { colourHexText(colours.primary), colourHexText(colours.secondary), colourHexText(colours.background) });
    return colours;
}

}
