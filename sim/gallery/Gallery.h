#pragma once

#include "sim/Verb.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sim::gallery {

// What `tessaline-sim gallery` is asked for.
struct GalleryRequest {
    std::vector<std::string> themes;      // installed themes by name
    std::vector<std::string> folders;     // theme folders, as they stand
    std::vector<std::string> artworks;    // image files (default: the root's demo artwork)
    std::filesystem::path out;
};

// Renders every chosen theme (by default every installed one) on every
// device (the phones of 568 and 480 points, the pad upright and in
// landscape): the lock screen with the artwork backdrop and with the colour
// backdrop, the Music app, and the stock lock screen beside them; the
// artwork's colours; the theme check's findings. The renders run in child
// processes spread over the machine's cores; one that fails shows its
// reason on the page and the rest goes on. Writes out/index.html and its
// pictures in out/pictures. Answers the number of renders that failed.
size_t makeGallery(const GalleryRequest&, const GlobalOptions&);

}
