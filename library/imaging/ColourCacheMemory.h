#pragma once

#include "library/imaging/ColourCacheFile.h"
#include "platform/foundation/FileVersion.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace tessaline::imaging {

// What became of a store. The library reports none of it (a cache that
// cannot be kept only costs analyses), but nothing counts as stored that is
// not in the file.
enum class CacheStore {
    Stored,
    // The file in place is one its reader refuses (damaged, past a limit, a
    // link, a FIFO or another special file): it is left exactly as it is.
    FileRefused,
    // The file could not be written (no folder, a read-only one, a full disk).
    NotWritten,
};

// The entries of the cache file, kept between resolutions, so that a hit
// costs a stat and a lookup instead of a parse of the whole file. While the
// file is the very version they were read from or written as (held open, so
// that this has an exact answer) they are used as they are; another whole
// version is read and merged in. A file the reader refuses is never
// replaced: while it is in place nothing is remembered and nothing written,
// as without a cache.
//
// No lock is taken, yet no writer's record is lost: a write swaps the new
// file with the one in place and looks at what it displaced. When that is
// not the version the write was made from, another writer's replacement came
// in between: its entries are merged, and the store goes on until the file in
// place holds everything this process knows, whether by its own next write
// or by another writer's (which merges ours in the same way).
//
// The file is kept well inside its reader's limits, or a cache that has seen
// years of tracks would one day be unreadable. Entries are written least
// recently used first, so the file itself carries their order between
// processes; past `trimAbove` the least recently used go until the file is
// back at `trimTo`, so that trimming comes once in tens of thousands of
// tracks rather than at every store. A track is used when it is analysed and
// stored, and when its record answers a resolution; a hit is not written on
// its own (that would be a write of the whole file per track change), it
// reaches the file with this process's next store.
class ColourCacheMemory {
public:
    struct Bound {
        size_t bytes;
        size_t objects;
    };
    static constexpr Bound trimAbove { ColourCacheFile::limits.fileBytes / 8 * 7, ColourCacheFile::limits.objects / 8 * 7 };
    static constexpr Bound trimTo { ColourCacheFile::limits.fileBytes / 4 * 3, ColourCacheFile::limits.objects / 4 * 3 };

    // The one the library's resolutions share.
    static ColourCacheMemory& shared();

    // The colours of the track's entry in the file in place, marking it used;
    // nothing when it has none or the entry gives none.
    std::optional<ColourRecord> coloursFor(std::string_view identifier);

    // Records the track's colours, as the track just used, and writes the
    // whole file.
    [[nodiscard]] CacheStore store(const std::string& identifier, ColourRecord record);

private:
    static constexpr size_t notWritten = std::string::npos;
    struct Held {
        ColourEntry entry;
        uint64_t used;
        // The entry as the file's text has it, made once when the entry is
        // new or changed, and held here until it is in m_written.
        std::optional<std::string> text;
        // Its place in m_written, once there.
        size_t writtenAt = notWritten;
        size_t writtenLength = 0;
    };
    using Entries = std::map<std::string, Held, std::less<>>;

    void refresh();
    void backOff(int round);
    std::optional<ColourEntries> entriesOf(const platform::FileVersion&) const;
    std::optional<size_t> merge(const platform::FileVersion&, const std::string* ours);
    void fillIn(const platform::FileVersion&);
    void removeLeftovers();
    void forget();
    void refuse(std::optional<platform::FileVersion>);
    void assign(std::string identifier, ColourEntry, bool used);
    void markUsed(Entries::iterator);
    const std::string* contentsKeeping(const std::string& identifier);
    bool joinTexts();
    void unwrite(Held&, bool keepingText);
    void placeWritten();
    void count(const Held&, int sign);

    std::filesystem::path m_root;
    std::optional<platform::FileVersion> m_version;
    bool m_refused = false;
    Entries m_entries;
    // Least recently used first.
    std::map<uint64_t, Entries::iterator> m_byUse;
    uint64_t m_clock = 0;
    // Of the entries held, as the reader counts them: objects (the top-level
    // dictionary included) and those of kept values, kept up as entries
    // come and go so that a store need not count them all again.
    size_t m_objects = 1;
    size_t m_keptObjects = 0;
    // The entries' texts in the order the last file made had them, least
    // recently used first, but for those gone from their place since (used
    // again, changed or dropped), whose spans are in m_gone: the next file
    // is what is left of them, then the texts of the entries used since
    // m_writtenClock in their order, so that a store copies the text it
    // kept instead of joining every entry's again.
    std::string m_written;
    std::map<size_t, size_t> m_gone;
    size_t m_goneBytes = 0;
    uint64_t m_writtenClock = 0;
    // The file's text as last made, its buffer kept for the next.
    std::string m_contents;
    std::vector<std::string> m_leftovers;
    std::minstd_rand m_random { static_cast<unsigned>(getpid()) };
};

}
