#pragma once

#include "ThemeFolder.h"

#include <filesystem>
#include <functional>
#include <span>

namespace generator {

// What a demo theme draws for a folder. The back and the overlay are drawn
// into clear canvases of their layers' sizes, given the factor the folder's
// pictures are drawn at (layoutScale); the placeholder into a clear 320 × 320.
struct ThemeArt {
    Canvas (*mask)(const ThemeFolder&);
    void (*background)(Canvas&, const ThemeFolder&, double scale);
    void (*overlay)(Canvas&, const ThemeFolder&, double scale);
    void (*placeholder)(Canvas&);

    ThemePictures draw(const ThemeFolder&) const;
};

extern const ThemeArt pictureDiscArt;
extern const ThemeArt instantPhotoArt;
extern const ThemeArt tiltArt;

// The demo device's themes, each written for "iPhone" and "iPad".
struct DemoTheme {
    const char* name;
    const ThemeArt* art;
    ThemeLayout phoneLayout;
};

std::span<const DemoTheme> demoThemes();

// The pad's layout: the phone's a fifth larger and a little lower. The pad's
// one layout serves both orientations, and the landscape lock screen has the
// least room: 236 points from the date's bottom (202) to the media controls'
// top (438), around a middle at 384.
ThemeLayout padLayout(const ThemeLayout& phone);
constexpr double padFactor = 1.2;
constexpr double padDrop = 6;

// The factor a folder's pictures are drawn at: its layout's pictureScale.
double layoutScale(const ThemeFolder&);

// The artwork layer's mask: what `outline` draws as a path (in the artwork
// frame's points), filled in opaque white.
Canvas artworkMask(const ThemeFolder&, const std::function<void(cairo_t*)>& outline);

}
