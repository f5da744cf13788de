#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace generator {

// A flat XML property list of numbers, strings and booleans, keys in the
// order given.
class PropertyListWriter {
public:
    // Whole numbers are written as <integer>, others as <real>.
    void number(const std::string& key, double value);
    void string(const std::string& key, const std::string& value);
    void boolean(const std::string& key, bool value);

    // Throws when the file cannot be written.
    void write(const std::filesystem::path&) const;

private:
    std::vector<std::pair<std::string, std::string>> m_entries; // key, value element
};

}
