/*
 * Paints a sunset from back to front: sky, the sun's glow and disc, bands of haze, then four dunes
 * that each cover part of what is behind them. Reordering the calls changes what hides what.
 * Positions follow the canvas size, but the sun's radius and the haze are fixed in points.
 */
#include "DemoArtwork.h"

#include <cmath>

namespace generator {

namespace {

// A dune: a smooth crest from the left edge to the right, lit from the sun's
// side by a diagonal gradient.
void drawDune(cairo_t* cr, double w, double h, double left, double crestX, double crestY, double right, const Rgba& lit, const Rgba& shade)
{
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, left);
    // Both curves meet the crest with a control point at its own height, so the slope is level
    // there and the two sides join without a kink.
    cairo_curve_to(cr, crestX * 0.45, left - (left - crestY) * 0.2, crestX * 0.7, crestY, crestX, crestY);
    cairo_curve_to(cr, crestX + (w - crestX) * 0.35, crestY, crestX + (w - crestX) * 0.6, right - (right - crestY) * 0.3, w, right);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // Runs from just right of the crest down to its left, so the right side gets the lit colour
    // and the left falls into shade.
    setLinearGradient(cr, crestX + 40, crestY - 20, crestX - 60, crestY + 110, { { 0, lit }, { 1, shade } });
    cairo_fill(cr);
}

}

void drawDunes(const Canvas& canvas)
{
    cairo_t* cr = canvas.context();
    double w = canvas.width();
    double h = canvas.height();

    setLinearGradient(cr, 0, 0, 0, h * 0.7, { { 0, hex(0x241640) }, { 0.45, hex(0x7a3566) }, { 0.8, hex(0xe0726f) }, { 1, hex(0xffb27a) } });
    cairo_paint(cr);

    double sunX = w * 0.66;
    double sunY = h * 0.5;
    setRadialGradient(cr, sunX, sunY, 20, sunX, sunY, 170, { { 0, { 1, 0.85, 0.6, 0.55 } }, { 1, { 1, 0.6, 0.5, 0 } } });
    cairo_paint(cr);
    setLinearGradient(cr, 0, sunY - 40, 0, sunY + 40, { { 0, hex(0xfff6d8) }, { 1, hex(0xffc98a) } });
    cairo_arc(cr, sunX, sunY, 38, 0, 2 * M_PI);
    cairo_fill(cr);

    // Thin bands of haze across the sun.
    for (int i = 0; i < 3; ++i) {
        // Lower bands are thicker and fainter: 2.2, 3.2 and 4.2 points high, at 0.45, 0.35 and
        // 0.25 in the middle.
        double y = sunY + 4 + i * 11;
        setLinearGradient(cr, sunX - 120, 0, sunX + 120, 0, { { 0, { 0.88, 0.45, 0.45, 0 } }, { 0.5, { 0.9, 0.5, 0.5, 0.45 - i * 0.1 } }, { 1, { 0.88, 0.45, 0.45, 0 } } });
        cairo_rectangle(cr, sunX - 120, y, 240, 2.2 + i);
        cairo_fill(cr);
    }

    drawDune(cr, w, h, h * 0.62, w * 0.78, h * 0.55, h * 0.60, hex(0xd06a5c), hex(0x7a2f4f));
    drawDune(cr, w, h, h * 0.74, w * 0.35, h * 0.61, h * 0.72, hex(0xe98a5d), hex(0x8c3550));
    drawDune(cr, w, h, h * 0.86, w * 0.62, h * 0.72, h * 0.80, hex(0xf4a463), hex(0x9b3d4d));
    drawDune(cr, w, h, h * 1.0, w * 0.22, h * 0.86, h * 0.93, hex(0xffbf72), hex(0xa3434a));

    vignette(cr, w, h, 0.35);
    addGrain(canvas, 0.04, 23);
}

}
