#include "library/imaging/ColourCacheMemory.h"

#include "library/imaging/ColourCache.h"
#include "platform/foundation/DevicePath.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace tessaline::imaging {

namespace {

// A store that meets other writers' versions at every turn stops after this
// many rounds (each means another writer wrote in between, so only a
// pathological contention gets here); what it holds is written by its next
// store.
constexpr int replaceRounds = 100;

constexpr std::string_view cachePath { colourCachePath };

enum class Entry { Missing, RegularFile, Other };

// What the cache file's own name holds. The file layer follows a link there
// (inside the root) to read and to write, so the cache looks at the entry
// itself: a link or a FIFO in its place is a file the cache cannot read, and
// it must never be written through.
Entry cacheEntry()
{
    auto slash = cachePath.rfind('/');
    auto folder = DevicePath::locate(cachePath.substr(0, slash));
    if (!folder || !folder->folder.isOpen())
        return Entry::Missing;
    FileDescriptor cacheFolder(openat(folder->folder.get(), folder->name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!cacheFolder.isOpen())
        return Entry::Missing;
    struct stat info;
    std::string name(cachePath.substr(slash + 1));
    if (fstatat(cacheFolder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Entry::Missing;
    return S_ISREG(info.st_mode) ? Entry::RegularFile : Entry::Other;
}

}

ColourCacheMemory& ColourCacheMemory::shared()
{
    static ColourCacheMemory memory;
    return memory;
}

std::optional<ColourRecord> ColourCacheMemory::coloursFor(std::string_view identifier)
{
    refresh();
    auto found = m_entries.find(identifier);
    if (found == m_entries.end())
        return std::nullopt;
    markUsed(found);
    return ColourCacheFile::coloursOf(found->second.entry);
}

void ColourCacheMemory::refresh()
{
    // Another device root (a test's) is another cache.
    auto root = DevicePath::root();
    if (root != m_root) {
        forget();
        m_root = root;
    }
    if (m_version && m_version->isCurrent(colourCachePath))
        return;
    auto entry = cacheEntry();
    if (entry == Entry::Other) {
        refuse(std::nullopt);
        return;
    }
    auto current = FileVersion::open(colourCachePath);
    if (!current) {
        // A file that is there and cannot be opened (another user's, mode
        // 000) is one the reader refuses, as much as a damaged one.
        if (entry == Entry::RegularFile)
            refuse(std::nullopt);
        else
            forget();
        return;
    }
    if (m_refused)
        forget();
    if (!merge(*current, nullptr)) {
        refuse(std::move(current));
        return;
    }
    m_version = std::move(current);
}

CacheStore ColourCacheMemory::store(const std::string& identifier, ColourRecord record)
{
    refresh();
    // Checked again right before the write: the version held may be the
    // target of a link put in the file's place since.
    if (m_refused || cacheEntry() == Entry::Other)
        return CacheStore::FileRefused;
    assign(identifier, std::move(record), true);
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
        auto* xml = contentsKeeping(identifier);
        auto outcome = xml ? FileReplacement::replace(colourCachePath, *xml, m_version ? &*m_version : nullptr) : FileReplacement::Outcome {};
        if (!outcome.written && !outcome.unmerged) {
            // The file is as it was; the next resolution reads it again
            // and so analyses this track again.
            forget();
            return CacheStore::NotWritten;
        }
        if (outcome.written) {
            m_version = std::move(outcome.written);
            removeLeftovers();
        }
        if (!outcome.unmerged)
            return CacheStore::Stored;
        if (!outcome.unmergedTemporary.empty())
            m_leftovers.push_back(outcome.unmergedTemporary);
        bool readable = merge(*outcome.unmerged, &identifier).has_value();
        if (!outcome.written) {
            // Found in place: the next write is made from it, unless it is
            // a file the reader refuses, which stays as it is.
            if (!readable) {
                refuse(std::move(outcome.unmerged));
                return CacheStore::FileRefused;
            }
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
        bool holdsEverything = merge(*current, nullptr) == m_entries.size();
        m_version = std::move(current);
        if (holdsEverything) {
            removeLeftovers();
            return CacheStore::Stored;
        }
    }
    m_version.reset();
    return CacheStore::NotWritten;
}

// The whole file as it is about to be written, within its bounds: the least
// recently used entries go first, never the one just stored. Sizes are
// counted on the very text to be written; what to drop is estimated from the
// average size of an object, and the text made again until it fits.
const std::string* ColourCacheMemory::contentsKeeping(const std::string& identifier)
{
    for (;;) {
        size_t objects = m_objects;
        size_t kept = m_keptObjects;
        if (!joinTexts())
            return nullptr;
        const std::string* xml = &m_contents;
        size_t bytesOver = xml->size() > trimAbove.bytes ? xml->size() - trimTo.bytes : 0;
        size_t objectsOver = objects > trimAbove.objects ? objects - trimTo.objects : 0;
        // Kept values are counted exactly as the reader counts them, so their
        // bound is the reader's own.
        size_t keptOver = kept > ColourCacheFile::keptObjectsLimit ? kept - ColourCacheFile::keptObjectsLimit : 0;
        if (!bytesOver && !objectsOver && !keptOver)
            return xml;

        double bytesPerObject = double(xml->size()) / double(objects);
        bool dropped = false;
        auto subtract = [](size_t& from, size_t amount) { from -= std::min(from, amount); };
        for (auto use = m_byUse.begin(); use != m_byUse.end() && (bytesOver || objectsOver || keptOver);) {
            auto entry = use->second;
            bool isKept = std::holds_alternative<KeptEntry>(entry->second.entry);
            if (entry->first == identifier || (!bytesOver && !objectsOver && !isKept)) {
                ++use;
                continue;
            }
            size_t inEntry = ColourCacheFile::objectsOf(entry->second.entry);
            subtract(bytesOver, size_t(double(1 + inEntry) * bytesPerObject) + entry->first.size());
            subtract(objectsOver, 1 + inEntry);
            if (isKept)
                subtract(keptOver, inEntry);
            use = m_byUse.erase(use);
            unwrite(entry->second, false);
            count(entry->second, -1);
            m_entries.erase(entry);
            dropped = true;
        }
        // Only the record just stored is left, and still it does not fit:
        // no record is that large, but nothing is written past the bounds.
        if (!dropped)
            return nullptr;
    }
}

// The file's text, least recently used first, into m_contents: what is left
// of the texts written before in their place, then those of the entries
// used since (each text made once, when the entry is new or changed).
bool ColourCacheMemory::joinTexts()
{
    auto since = m_byUse.upper_bound(m_writtenClock);
    for (auto use = since; use != m_byUse.end(); ++use) {
        auto& held = use->second->second;
        if (!held.text) {
            held.text = ColourCacheFile::entryText(use->second->first, held.entry);
            if (!held.text)
                return false;
        }
    }
    m_contents.clear();
    m_contents += ColourCacheFile::documentStart();
    size_t from = 0;
    for (auto [at, length] : m_gone) {
        m_contents.append(m_written, from, at - from);
        from = at + length;
    }
    m_contents.append(m_written, from);
    for (auto use = since; use != m_byUse.end(); ++use)
        m_contents += *use->second->second.text;
    m_contents += ColourCacheFile::documentEnd();
    placeWritten();
    return true;
}

// The texts just joined become the ones written. Spans of entries gone from
// their place are copied over at every write until m_written is made again
// from the file's text, once they are a quarter of it or there are many.
void ColourCacheMemory::placeWritten()
{
    auto since = m_byUse.upper_bound(m_writtenClock);
    m_writtenClock = m_clock;
    if (m_goneBytes > m_written.size() / 4 || m_gone.size() > 4096) {
        size_t startLength = ColourCacheFile::documentStart().size();
        m_written.assign(m_contents, startLength, m_contents.size() - startLength - ColourCacheFile::documentEnd().size());
        m_gone.clear();
        m_goneBytes = 0;
        size_t at = 0;
        for (auto& [used, entry] : m_byUse) {
            auto& held = entry->second;
            if (held.text) {
                held.writtenLength = held.text->size();
                held.text.reset();
            }
            held.writtenAt = at;
            at += held.writtenLength;
        }
        return;
    }
    for (auto use = since; use != m_byUse.end(); ++use) {
        auto& held = use->second->second;
        held.writtenAt = m_written.size();
        held.writtenLength = held.text->size();
        m_written += *held.text;
        held.text.reset();
    }
}

// The entry's text leaves its place in m_written; its text is kept to be
// written at its new place, unless it is to be made again.
void ColourCacheMemory::unwrite(Held& held, bool keepingText)
{
    if (held.writtenAt == notWritten)
        return;
    if (keepingText)
        held.text = m_written.substr(held.writtenAt, held.writtenLength);
    m_gone.emplace(held.writtenAt, held.writtenLength);
    m_goneBytes += held.writtenLength;
    held.writtenAt = notWritten;
}

// Two writers that meet keep meeting if they retry in step; a random
// pause, longer each round (3.2 ms at most), parts them.
void ColourCacheMemory::backOff(int round)
{
    std::uniform_int_distribution<int> microseconds(0, 50 << std::min(round, 6));
    usleep(static_cast<useconds_t>(microseconds(m_random)));
}

std::optional<ColourEntries> ColourCacheMemory::entriesOf(const FileVersion& version) const
{
    auto bytes = version.contents(ColourCacheFile::limits.fileBytes);
    return bytes ? ColourCacheFile::parseInOrder(bytes->data(), bytes->size()) : std::nullopt;
}

// Another writer's entries are newer than those read before, but for the one
// this process has just analysed; one it has stored or changed counts as
// used now, in its file's order. Answers how many entries the version holds;
// nothing when it is damaged.
std::optional<size_t> ColourCacheMemory::merge(const FileVersion& version, const std::string* ours)
{
    auto entries = entriesOf(version);
    if (!entries)
        return std::nullopt;
    std::map<std::string_view, bool, std::less<>> distinct;
    for (auto& [identifier, entry] : *entries) {
        distinct.emplace(identifier, true);
        if (ours && identifier == *ours)
            continue;
        auto found = m_entries.find(identifier);
        bool changed = found == m_entries.end() || !std::holds_alternative<ColourRecord>(entry)
            || !std::holds_alternative<ColourRecord>(found->second.entry)
            || std::get<ColourRecord>(entry) != std::get<ColourRecord>(found->second.entry);
        assign(identifier, std::move(entry), changed);
    }
    return distinct.size();
}

// What a writer that died left: only what nothing newer has.
void ColourCacheMemory::fillIn(const FileVersion& version)
{
    if (auto entries = entriesOf(version)) {
        for (auto& [identifier, entry] : *entries) {
            if (!m_entries.count(identifier))
                assign(identifier, std::move(entry), true);
        }
    }
}

// Once the file in place holds what they held.
void ColourCacheMemory::removeLeftovers()
{
    for (auto& leftover : m_leftovers)
        FileReplacement::removeTemporary(leftover);
    m_leftovers.clear();
}

void ColourCacheMemory::forget()
{
    m_entries.clear();
    m_objects = 1;
    m_keptObjects = 0;
    m_byUse.clear();
    m_written.clear();
    m_gone.clear();
    m_goneBytes = 0;
    m_writtenClock = 0;
    m_version.reset();
    m_refused = false;
}

// Held (when it is a version) so that a hit while it stays in place costs a
// stat, as with a file it reads.
void ColourCacheMemory::refuse(std::optional<FileVersion> version)
{
    forget();
    m_version = std::move(version);
    m_refused = true;
}

void ColourCacheMemory::assign(std::string identifier, ColourEntry entry, bool used)
{
    auto found = m_entries.find(identifier);
    if (found == m_entries.end()) {
        auto added = m_entries.emplace(std::move(identifier), Held { std::move(entry), 0, std::nullopt }).first;
        count(added->second, 1);
        markUsed(added);
        return;
    }
    count(found->second, -1);
    auto* record = std::get_if<ColourRecord>(&entry);
    auto* held = std::get_if<ColourRecord>(&found->second.entry);
    bool changed = !record || !held || *record != *held;
    if (changed) {
        // Its text is made again, and written at the end with those used.
        unwrite(found->second, false);
        found->second.text.reset();
    }
    found->second.entry = std::move(entry);
    count(found->second, 1);
    if (used || changed)
        markUsed(found);
}

void ColourCacheMemory::count(const Held& held, int sign)
{
    size_t inEntry = ColourCacheFile::objectsOf(held.entry);
    // The entry's key is one object more.
    m_objects += sign > 0 ? 1 + inEntry : -(1 + inEntry);
    if (std::holds_alternative<KeptEntry>(held.entry))
        m_keptObjects += sign > 0 ? inEntry : -inEntry;
}

void ColourCacheMemory::markUsed(Entries::iterator entry)
{
    unwrite(entry->second, true);
    if (entry->second.used)
        m_byUse.erase(entry->second.used);
    entry->second.used = ++m_clock;
    m_byUse.emplace(m_clock, entry);
}

}
