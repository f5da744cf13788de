#pragma once

#include "platform/foundation/Outcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file manager over the device root. Every path is a device path, placed
// by DevicePath::locate (links followed inside the root, never out of it); a
// path that names nothing behaves as missing.
namespace FileManager {

bool fileExists(std::string_view devicePath);
bool isDirectory(std::string_view devicePath);
// Entry names, sorted; empty when the folder is missing or unreadable.
std::vector<std::string> contentsOfDirectory(std::string_view devicePath);

// The whole of a regular file of at most `maxBytes` bytes. A FIFO, socket or
// device in its place (or a link to one) is never waited on. A failure says
// why there are no bytes: "missing", "not a regular file" (folders and
// special files), "longer than N bytes" or the system's reason.
Outcome<std::vector<uint8_t>> readRegularFile(std::string_view devicePath, size_t maxBytes);
// The same for a path of this machine, outside any device root: the
// simulator's own inputs (an artwork or a theme folder named on its command
// line). Links are followed there as given.
Outcome<std::vector<uint8_t>> readRegularHostFile(const std::filesystem::path&, size_t maxBytes);
// The whole of the regular file open as `fd`, read from its start whatever
// the descriptor's offset, so it can be read again; nothing when it is not a
// regular file (the type is checked on the descriptor: what was looked at
// before the open may have been replaced since), is larger or unreadable,
// with the reason as readRegularFile gives it.
Outcome<std::vector<uint8_t>> readOpenFile(int fd, size_t maxBytes);

// What the path names as it stands: its last component is not followed, so
// a link (dangling or not) is a link; the folders on the way are, as ever.
enum class EntryType { missing, regularFile, folder, link, special };
struct Entry {
    EntryType type;
    // In bytes, for a regular file.
    uint64_t length;
};
Entry entryAt(std::string_view devicePath);

// Writes through a temporary file of this process in the same folder (see
// WriterTemporary), then renames it over the target, so a reader always sees
// a whole file and two writers never share a temporary file. A write that
// fails removes its temporary, and each write removes those that writers
// killed before their rename left of the same file. Never creates the folder.
// The target itself is never followed: a link in its place is replaced, not
// written through (writers that must not replace one look first, entryAt).
// A failure gives the system's reason ("Permission denied"); errno holds it
// too.
Outcome<void> writeAtomically(std::string_view devicePath, const void* bytes, size_t length);
// The same for a path of this machine outside any device root (the
// simulator's pictures and dumps, named on its command line): a reader of
// the path sees the old file or the new one, never half of one. A folder at
// the path is not replaced. Failures as writeAtomically's.
Outcome<void> writeHostFileAtomically(const std::filesystem::path&, const void* bytes, size_t length);
// Makes the folder and those above it that are missing; a failure gives the
// system's reason, and errno holds it.
Outcome<void> createDirectory(std::string_view devicePath);

}

}
