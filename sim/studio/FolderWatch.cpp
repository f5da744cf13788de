/*
 * Watches a folder and its direct subfolders through inotify and reports changed paths in batches.
 * The constructor sets the watches up and then starts a thread in run(), which sleeps in poll on
 * two descriptors: the inotify queue and an eventfd that the destructor signals. take() turns
 * queued events into relative paths, and run() passes them to the callback once the folder has
 * been quiet for a moment. The map from watch descriptor to relative folder links watch() and
 * take(); after construction only the thread uses it, so it has no lock.
 */
#include "sim/studio/FolderWatch.h"

#include "sim/VerbError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>

namespace fs = std::filesystem;

namespace sim::studio {

namespace {

// What a file's change looks like from outside: written and closed, moved
// in or out (an editor's save by rename), made or removed.
constexpr uint32_t watchedEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
// How long a burst of changes may take to come together.
constexpr int burstMilliseconds = 40;

}

FolderWatch::FolderWatch(fs::path folder, Changed changed)
    : m_folder(std::move(folder))
    , m_changed(std::move(changed))
    , m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!m_inotify.isOpen() || !m_wake.isOpen())
        throw VerbError::failure(std::string("cannot watch the theme folder: ") + std::strerror(errno));
    // The empty path stands for the watched folder itself. take() relies on this to tell events of
    // the top level from those of a subfolder.
    watch({});
    std::error_code failure;
    for (auto entry = fs::directory_iterator(m_folder, failure); !failure && entry != fs::directory_iterator(); entry.increment(failure)) {
        // A linked directory is left out here, and IN_DONT_FOLLOW in watch() refuses one as well,
        // so the watch stays inside the folder's own tree.
        if (entry->is_directory(failure) && !entry->is_symlink(failure))
            watch(entry->path().filename());
    }
    // Started last: the thread reads the map and both descriptors without a lock, so these must be
    // complete before it runs.
    m_thread = std::thread([this] { run(); });
}

// Wakes the thread out of poll and waits for it to end, so no callback runs after destruction. A
// callback already running is waited for, which means the callback must not destroy this object
// itself. Changes collected but not yet reported are dropped.
FolderWatch::~FolderWatch()
{
    uint64_t one = 1;
    [[maybe_unused]] auto written = write(m_wake.get(), &one, sizeof one);
    m_thread.join();
}

void FolderWatch::watch(const fs::path& relative)
{
    // inotify returns the same descriptor when a directory is already watched, so watching it
    // again just replaces the path in the map. IN_ONLYDIR makes the call fail for anything but a
    // directory.
    int descriptor = inotify_add_watch(m_inotify.get(), (m_folder / relative).c_str(), watchedEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
    // Only the top folder is essential. A subfolder that cannot be watched, perhaps because it has
    // vanished since it was listed, is passed over silently.
    if (descriptor >= 0)
        m_watched[descriptor] = relative;
    else if (relative.empty())
        throw VerbError::failure("cannot watch the theme folder " + m_folder.string() + ": " + std::strerror(errno));
}

void FolderWatch::run()
{
    pollfd sources[] = { { m_inotify.get(), POLLIN, 0 }, { m_wake.get(), POLLIN, 0 } };
    std::vector<fs::path> changed;
    for (;;) {
        // Once something changed, wait only for the rest of its burst.
        int ready = poll(sources, 2, changed.empty() ? -1 : burstMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        // The wake-up is tested before the inotify queue is read, so a steady stream of changes
        // cannot hold up the destructor.
        if (ready < 0 || (sources[1].revents & POLLIN))
            return;
        // The wait timed out, which can happen only with changes pending, since an empty list
        // waits without limit. Each event starts the 40 ms again: changes at 0, 30 and 60 ms
        // arrive as one call at about 100 ms.
        if (ready == 0) {
            m_changed(changed);
            changed.clear();
            continue;
        }
        // A failed read ends the thread, and nothing is reported from then on.
        if (!take(changed))
            return;
    }
}

bool FolderWatch::take(std::vector<fs::path>& changed)
{
    // read fails if the buffer cannot hold the next event, so there is room for at least 16 events
    // with the longest possible name. The alignment lets the events be read in place.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    ssize_t length = read(m_inotify.get(), buffer, sizeof buffer);
    // An empty queue or an interrupted read is not an error; run() simply polls again.
    if (length < 0)
        return errno == EAGAIN || errno == EINTR;
    for (ssize_t offset = 0; offset < length;) {
        auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        // Events vary in length: len counts the name with its padding of zero bytes, and is zero
        // when there is no name. The offset moves on before the checks below, so their continue
        // cannot get stuck on one event.
        offset += ssize_t(sizeof(inotify_event) + event->len);
        auto folder = m_watched.find(event->wd);
        // Skips events that name no file in a watched folder: a queue overflow, which carries
        // descriptor -1, and events about a watched directory itself, which have no name.
        if (folder == m_watched.end() || event->len == 0)
            continue;
        // An event for "Metrics.plist" in the subfolder "iPad" becomes "iPad/Metrics.plist"; at
        // the top level the name stands alone.
        fs::path relative = folder->second / event->name;
        // A family folder made (or moved in) after the start is watched too.
        if (folder->second.empty() && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
            watch(relative);
        // Several events for one file count once, so a file created, written and closed is listed
        // a single time, in the place of its first event.
        if (std::find(changed.begin(), changed.end(), relative) == changed.end())
            changed.push_back(relative);
    }
    return true;
}

}
