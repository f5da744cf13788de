#pragma once

#include "platform/foundation/Dictionary.h"

#include <filesystem>
#include <optional>
#include <string>

// A theme family's "Metrics.plist" as the studio reads and edits it: a file
// of this machine (the theme folder under study, not a device root's).
namespace sim::studio::MetricsFile {

struct Reading {
    // The top-level dictionary; empty when there is no file yet, nil when a
    // file is there but is not a property list whose top is a dictionary.
    platform::Ref<platform::Dictionary> values;
    // Why `values` is nil.
    std::string failure;
};
Reading read(const std::filesystem::path&);

// Sets `key` to `value` and keeps every other key as it was, replacing the
// file atomically. A file that cannot be read is left as it is. The reason
// when nothing was written.
std::optional<std::string> write(const std::filesystem::path&, const std::string& key, double value);

}
