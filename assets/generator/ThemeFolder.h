#pragma once

#include "Canvas.h"

#include <filesystem>
#include <string>

namespace generator {

// A layer's frame in points, relative to the cover's anchor point.
struct LayerFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// What one device family of a theme says about its layers.
struct ThemeLayout {
    LayerFrame artwork;
    LayerFrame back;
    LayerFrame overlay;
    double legacyOffset = 0;
    double musicOffset = 0;
    // The factor the pictures' details (borders, lips, corner radii) are
    // drawn at, so that a layout made smaller keeps its proportions.
    double pictureScale = 1;
};

enum class Family {
    Phone,
    Pad,
};
const char* familyFolder(Family); // "iPhone" or "iPad"

// The "MusicOffset" that centres a cover of this layout in the Music app's
// artwork area: on a pad the 500 × 500 square with its anchor at 500 / 1.9;
// on a phone halfway between the centres of the 320 × 320 area of the
// 568-point screen and the 320 × 265 one of the 480-point screen (each with
// its anchor a third of the way down), since one "MusicOffset" serves both.
double centringMusicOffset(const ThemeLayout&, Family);

// What a theme draws for one device family.
struct ThemePictures {
    Canvas mask;        // Mask.png
    Canvas background;  // Background.png
    Canvas overlay;     // Overlay.png
    Canvas placeholder; // Default.png
};

// One device-family folder of a theme: its Metrics.plist and its pictures.
class ThemeFolder {
public:
    ThemeFolder(const std::filesystem::path& themesRoot, const std::string& themeName, Family, const ThemeLayout&);

    const ThemeLayout& layout() const { return m_layout; }
    Family family() const { return m_family; }

    // Writes "Metrics.plist" (every key of the layout) and the pictures.
    void write(const ThemePictures&) const;

private:
    void writeMetrics() const;

    std::filesystem::path m_folder;
    Family m_family;
    ThemeLayout m_layout;
};

}
