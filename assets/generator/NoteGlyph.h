#pragma once

#include "Canvas.h"

namespace generator {

// Two beamed quavers, centred on (x, y), `size` points tall: the placeholder
// motif of the demo themes.
void drawNoteGlyph(cairo_t*, double x, double y, double size, const Rgba&);

}
