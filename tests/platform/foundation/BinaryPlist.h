#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foundation_tests {

// Makes binary property lists object by object, so that a test can build any
// file, well formed or not: shared references, cycles, odd widths.
class BinaryPlist {
public:
    using Index = uint64_t;

    Index boolean(bool);
    Index integer(int64_t);
    Index ascii(std::string_view);
    Index utf16(std::u16string_view);
    Index data(std::string_view);
    Index date(double secondsSinceReferenceDate);
    Index array(std::vector<Index> members);
    Index dictionary(std::vector<Index> keys, std::vector<Index> values);
    // Any bytes as an object (a marker the format does not know, say).
    Index raw(std::string bytes);
    // Turns a placeholder made earlier into an array, for references that go
    // up the tree (a cycle).
    void setArray(Index, std::vector<Index> members);

    // References and offsets of `width` bytes (0: the fewest that do);
    // `padding` unused bytes before the offset table.
    std::string finish(Index top, size_t referenceWidth = 0, size_t offsetWidth = 0, size_t padding = 0) const;

private:
    struct Object {
        std::string head;
        std::vector<Index> references;
    };
    Index add(Object);
    static std::string marker(uint8_t type, uint64_t count);

    std::vector<Object> m_objects;
};

}
