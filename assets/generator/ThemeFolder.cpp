/*
 * Makes one device family's folder of a theme and fills it with the metrics and the four pictures.
 * The constructor creates the directory that the writing relies on and copies the layout, so a
 * computed music offset has to be in the layout before the folder is built.
 */
#include "ThemeFolder.h"

#include "PropertyListWriter.h"

#include <algorithm>
#include <cmath>

namespace generator {

const char* familyFolder(Family family)
{
    return family == Family::Pad ? "iPad" : "iPhone";
}

double centringMusicOffset(const ThemeLayout& layout, Family family)
{
    double minY = std::min({ layout.artwork.y, layout.back.y, layout.overlay.y });
    double height = std::max({ layout.artwork.height, layout.back.height, layout.overlay.height });
    // Solves for the offset that puts the middle of the layers on the middle of the area. With a
    // smallest y of -100 and a height of 200, a pad gives 150 - 263.16 + 100 = -13.16, rounded to
    // -13.
    auto centring = [&](double area, double anchorY) { return (area - height) / 2 - anchorY - minY; };
    if (family == Family::Pad)
        return std::round(centring(500, 500 / 1.9));
    // The same layers give 53.33 and 44.17 on the two phone areas, so 49 after averaging and
    // rounding.
    return std::round((centring(320, 320 / 3.0) + centring(265, 265 / 3.0)) / 2);
}

ThemeFolder::ThemeFolder(const std::filesystem::path& themesRoot, const std::string& themeName, Family family, const ThemeLayout& layout)
    : m_folder(themesRoot / themeName / familyFolder(family))
    , m_family(family)
    , m_layout(layout)
{
    std::filesystem::create_directories(m_folder);
}

void ThemeFolder::writeMetrics() const
{
    PropertyListWriter plist;
    auto layer = [&](const char* prefix, const LayerFrame& frame) {
        std::string name(prefix);
        plist.number(name + "OriginX", frame.x);
        plist.number(name + "OriginY", frame.y);
        plist.number(name + "SizeX", frame.width);
        plist.number(name + "SizeY", frame.height);
    };
    layer("Artwork", m_layout.artwork);
    layer("Back", m_layout.back);
    layer("Overlay", m_layout.overlay);
    plist.number("LegacyOffset", m_layout.legacyOffset);
    plist.number("MusicOffset", m_layout.musicOffset);
    plist.write(m_folder / "Metrics.plist");
}

void ThemeFolder::write(const ThemePictures& pictures) const
{
    writeMetrics();
    pictures.mask.writePng(m_folder / "Mask.png");
    pictures.background.writePng(m_folder / "Background.png");
    pictures.overlay.writePng(m_folder / "Overlay.png");
    pictures.placeholder.writePng(m_folder / "Default.png");
}

}
