/*
 * Builds the glyph from two slanted heads, two stroked stems and a filled beam, measured in tenths
 * of the size so that it scales as a whole.
 */
#include "NoteGlyph.h"

#include <cmath>

namespace generator {

void drawNoteGlyph(cairo_t* cr, double x, double y, double size, const Rgba& colour)
{
    double unit = size / 10;
    double left = x - 3.2 * unit;
    double right = x + 3.6 * unit;
    double top = y - 5 * unit;
    cairo_save(cr);
    setSource(cr, colour);
    auto head = [&](double cx, double cy) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.45);
        cairo_scale(cr, 1.45 * unit, 1.0 * unit);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Cairo keeps the path outside the saved state: the turned, squashed matrix goes, but the
        // ellipse stays to be filled.
        cairo_restore(cr);
        cairo_fill(cr);
    };
    head(left - 1.1 * unit, y + 3.4 * unit);
    head(right - 1.1 * unit, y + 2.4 * unit);
    cairo_set_line_width(cr, 0.75 * unit);
    cairo_move_to(cr, left + 0.2 * unit, y + 3.2 * unit);
    cairo_line_to(cr, left + 0.2 * unit, top + 1.2 * unit);
    cairo_move_to(cr, right + 0.2 * unit, y + 2.2 * unit);
    cairo_line_to(cr, right + 0.2 * unit, top + 0.2 * unit);
    cairo_stroke(cr);
    // The stems are 0.75 units wide around +0.2, so these ends meet their outer edges. The beam
    // rises one unit to the right, as the heads do.
    cairo_move_to(cr, left - 0.18 * unit, top + 0.9 * unit);
    cairo_line_to(cr, right + 0.58 * unit, top - 0.1 * unit);
    cairo_line_to(cr, right + 0.58 * unit, top + 1.9 * unit);
    cairo_line_to(cr, left - 0.18 * unit, top + 2.9 * unit);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

}
