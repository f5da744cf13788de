#pragma once

#include "ThemeFolder.h"

#include <filesystem>
#include <functional>
#include <span>

namespace generator {

// The demo device's themes, each written for "iPhone" and "iPad".
struct DemoTheme {
    const char* name;
    ThemePictures (*draw)(const ThemeFolder&);
    ThemeLayout phoneLayout;
};

std::span<const DemoTheme> demoThemes();

// The pad's layout: the phone's at twice the size, a little lower, where the
// pad's lock screen has its room.
ThemeLayout padLayout(const ThemeLayout& phone);
constexpr double padFactor = 2;
constexpr double padDrop = 60;

ThemePictures drawPictureDisc(const ThemeFolder&);
ThemePictures drawInstantPhoto(const ThemeFolder&);
ThemePictures drawTilt(const ThemeFolder&);

// The factor a folder's pictures are drawn at (1 on a phone).
double layoutScale(const ThemeFolder&);

// The artwork layer's mask: what `outline` draws as a path (in the artwork
// frame's points), filled in opaque white.
Canvas artworkMask(const ThemeFolder&, const std::function<void(cairo_t*)>& outline);

}
