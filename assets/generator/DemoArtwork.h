#pragma once

#include "Canvas.h"

#include <span>

namespace generator {

// The demo device's artworks: square album covers of our own, drawn at
// 320 × 320 points.
struct DemoArtwork {
    const char* name; // the file is "<name>.png"
    void (*draw)(const Canvas&);
};

std::span<const DemoArtwork> demoArtworks();

void drawAurora(const Canvas&);
void drawDunes(const Canvas&);
void drawNeonGrid(const Canvas&);
void drawBloom(const Canvas&);

}
