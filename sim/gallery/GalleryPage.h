#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the gallery shows, and the static page that shows it: one HTML file
// beside its pictures, linked relatively, with no script at all, so that it
// opens from the disk or any plain file server.
namespace sim::gallery {

// A screen of the gallery: a device in one orientation.
struct GalleryDevice {
    std::string name;  // "iphone", "ipad-landscape": the page's key for it
    std::string label; // "iPad in landscape"
    double width;      // points
    double height;
};

// A rendered picture, or why it could not be rendered.
struct Picture {
    std::string caption;
    std::string file; // relative to the page
    std::optional<std::string> failure;
};

// A theme (or the stock screen) on a device: its pictures side by side.
struct Cell {
    std::vector<Picture> pictures;
};

struct ThemeRow {
    std::string name;
    // What the theme check found, one line each ("warning: ..."); the fit
    // check's warnings join them here.
    std::vector<std::string> findings;
    std::vector<Cell> cells; // one per device, in the page's order
};

struct Swatch {
    std::string name; // "primary"
    std::string hex;  // "#1a2b3c"
};

// One artwork: its colours, then every theme and the stock screen with it.
struct ArtworkSection {
    std::string name;
    std::string file; // a copy beside the page
    std::vector<Swatch> swatches;
    std::optional<std::string> swatchFailure;
    std::vector<ThemeRow> themes;
    ThemeRow stock;
};

struct Page {
    std::vector<GalleryDevice> devices;
    std::vector<ArtworkSection> sections;
};

// Written whole beside `file` and renamed over it; throws a failure
// VerbError with the reason when it cannot be.
void writePage(const Page&, const std::filesystem::path& file);

}
