#pragma once

#include "platform/foundation/Dictionary.h"

#include <filesystem>
#include <string>

namespace generator {

// A flat XML property list of numbers, strings and booleans, written by the
// platform's own writer, so the demo content is what the readers take.
class PropertyListWriter {
public:
    // Whole numbers are written as <integer>, others as <real>.
    void number(const std::string& key, double value);
    void string(const std::string& key, const std::string& value);
    void boolean(const std::string& key, bool value);

    // Throws when the file cannot be written.
    void write(const std::filesystem::path&) const;

private:
    platform::Dictionary::Entries m_entries;
};

}
