#pragma once

#include "hosts/settings/Specifier.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace settings {

// A row description file, the settings framework's own format: a property
// list dictionary whose "items" are the page's rows, each a dictionary with
// its kind in "cell" ("PSSwitchCell", ...), its title in "label" and its
// other properties ("key", "default", "defaults", "id", "min", "max",
// "validValues"/"validTitles", "set", "get", "action", "detail", ...),
// and whose "title" titles the page.
struct RowDescription {
    std::string title;
    std::vector<platform::Ref<Specifier>> rows;

    // Its limits: the property-list reader's document limits (4 MiB, 32
    // levels, 32,768 objects) and at most this many items, which is far more
    // than any hand-written page holds. Past them, or for a file that is not
    // a dictionary with an "items" list, there is no description (the page
    // has no rows). An item that is not a dictionary, or whose "cell" names no
    // kind of row, is left out.
    static constexpr size_t maximumItems = 2000;

    // Its rows take `target` as the page that stores their values.
    static std::optional<RowDescription> parse(const uint8_t* bytes, size_t length, const platform::Id& target);
    static std::optional<RowDescription> read(std::string_view devicePath, const platform::Id& target);
};

}
