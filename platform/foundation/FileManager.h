#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The file manager over the device root. Every path is a device path; a path
// that resolves to nothing (see DevicePath) behaves as missing.
namespace FileManager {

bool fileExists(std::string_view devicePath);
bool isDirectory(std::string_view devicePath);
// Entry names, sorted; empty when the folder is missing or unreadable.
std::vector<std::string> contentsOfDirectory(std::string_view devicePath);
// Whole file contents; nullopt when missing, a folder, unreadable, or larger
// than `limit` bytes.
std::optional<std::vector<uint8_t>> contentsAtPath(std::string_view devicePath, size_t limit = 64 << 20);
// Writes through a unique temporary file in the same folder, then renames it
// over the target, so a reader always sees a whole file and two writers never
// share a temporary file. Never creates the folder.
bool writeAtomically(std::string_view devicePath, const void* bytes, size_t length);
bool createDirectory(std::string_view devicePath);

}

}
