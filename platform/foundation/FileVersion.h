#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// One version of a file that its writers replace whole, held open. While it
// is held no other file can be given its inode, so whether a path still
// names the version that was read has an exact answer, which a size and a
// time alone do not give.
class FileVersion {
public:
    // The version the path names now, when it is a regular file. Opening
    // never blocks (a FIFO in its place is no version).
    static std::optional<FileVersion> open(std::string_view devicePath);

    // Its bytes; nullopt when it is longer than `limit` or cannot be read.
    std::optional<std::vector<uint8_t>> contents(size_t limit) const;

    // Whether the path still names this version, unchanged since it was
    // opened (same file, length and modification time).
    bool isCurrent(std::string_view devicePath) const;

private:
    friend struct FileReplacementAccess;
    FileVersion(FileDescriptor, dev_t, ino_t, off_t, timespec);
    bool isSame(dev_t, ino_t, off_t, timespec) const;

    FileDescriptor m_descriptor;
    dev_t m_device;
    ino_t m_inode;
    off_t m_length;
    timespec m_modified;
};

// Replaces a file so that no other writer's version is ever lost unseen. The
// new contents go to a temporary file of this process beside the target
// (".NAME.PID.XXXXXX"), which is then swapped with the target in one step
// (renameat2 with RENAME_EXCHANGE), so that whatever it displaced is still
// there to be looked at: when that is not the version the contents were made
// from, it comes back for the caller to merge, and the caller replaces again.
// Where the file system cannot swap, a rename is checked afterwards instead,
// which narrows the window but cannot close it.
namespace FileReplacement {

struct Outcome {
    // The new contents, in place; nothing when they could not be written
    // (the folder is missing or read-only, the disk is full) or when a
    // version the caller has not seen was found in place instead.
    std::optional<FileVersion> written;
    // A version the caller has not merged: the one the swap displaced, or the
    // one found in place.
    std::optional<FileVersion> unmerged;
    // Where the displaced version lies (a device path; empty when `unmerged`
    // is the file in place). It stays until the caller has written contents
    // that hold it, then goes with removeTemporary, so that it is never lost
    // even when this process dies in between.
    std::string unmergedTemporary;
};

// `base`: the version the contents were made from; nullptr when there was no
// file. Never creates the folder.
Outcome replace(std::string_view devicePath, std::string_view contents, const FileVersion* base);

// Temporaries that writers which died left beside the file (killed while
// writing, or before they could merge what they displaced), as device paths.
// Those of a writer still alive are never among them.
std::vector<std::string> abandonedTemporaries(std::string_view devicePath);
void removeTemporary(std::string_view temporaryDevicePath);

}

}
