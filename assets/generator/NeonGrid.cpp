/*
 * Paints a sunset over a neon floor, back to front: sky, stars, sun, mountains, ground, grid, a
 * band of haze, then the vignette and the grain. Each step paints over the ones before it, so the
 * order of the calls decides what hides what. The sun and the grid get canvases of their own,
 * since parts of them are erased again, which would cut holes in the picture if done on it
 * directly. Each is also copied and blurred there for its glow.
 */
#include "DemoArtwork.h"

#include <cmath>

namespace generator {

void drawNeonGrid(const Canvas& canvas)
{
    cairo_t* cr = canvas.context();
    double w = canvas.width();
    double h = canvas.height();
    double horizon = h * 0.6;

    setLinearGradient(cr, 0, 0, 0, horizon, { { 0, hex(0x0b0320) }, { 0.6, hex(0x2a0f4f) }, { 1, hex(0x8a1f6b) } });
    cairo_rectangle(cr, 0, 0, w, horizon);
    cairo_fill(cr);

    Random random(5);
    for (int i = 0; i < 90; ++i) {
        cairo_set_source_rgba(cr, 1, 0.9, 1, random.between(0.2, 0.8) * (1 - 0.8 * random.next()));
        cairo_arc(cr, random.between(0, w), random.between(0, horizon * 0.7), random.between(0.25, 0.8), 0, 2 * M_PI);
        cairo_fill(cr);
    }

    // The sun, cut by bands that widen towards the horizon.
    double sunX = w / 2;
    // The centre lies 34 points above the horizon and the radius is 84, so the lower part of the
    // disc reaches below the horizon, where the ground painted later covers it.
    double sunY = horizon - 34;
    double radius = 84;
    Canvas sun(w, h);
    cairo_t* s = sun.context();
    setLinearGradient(s, 0, sunY - radius, 0, sunY + radius, { { 0, hex(0xffe45c) }, { 0.5, hex(0xff7a45) }, { 1, hex(0xff2a8a) } });
    cairo_arc(s, sunX, sunY, radius, 0, 2 * M_PI);
    cairo_fill(s);
    cairo_set_operator(s, CAIRO_OPERATOR_CLEAR);
    for (int i = 0; i < 6; ++i) {
        // Bands start 9.5 points apart and grow from 1 to 5.5 points high. The last one runs from
        // sunY + 19.5 to sunY + 25, still 9 points above the horizon.
        double y = sunY - 28 + i * 9.5;
        cairo_rectangle(s, 0, y, w, 1 + i * 0.9);
    }
    // The six rectangles are one path by now, so a single fill clears them all.
    cairo_fill(s);
    Canvas sunGlow(w, h);
    paintCanvas(sunGlow.context(), sun, 0, 0);
    blurCanvas(sunGlow, 30);
    paintCanvas(cr, sunGlow, 0, 0, CAIRO_OPERATOR_ADD, 0.45);
    paintCanvas(cr, sun, 0, 0);

    // Far mountains, flat and dark, in front of the sun.
    cairo_move_to(cr, 0, horizon);
    // The first number is a position on a width of 320, stretched to the real width; the second is
    // a height above the horizon in plain points. The highest peak, 44, is also where the gradient
    // below starts.
    double peaks[][2] = { { 0, 12 }, { 30, 30 }, { 58, 14 }, { 88, 40 }, { 120, 18 }, { 200, 16 }, { 232, 44 }, { 262, 22 }, { 290, 34 }, { 320, 10 } };
    for (auto& peak : peaks)
        cairo_line_to(cr, peak[0] * w / 320, horizon - peak[1]);
    cairo_line_to(cr, w, horizon);
    cairo_close_path(cr);
    setLinearGradient(cr, 0, horizon - 44, 0, horizon, { { 0, hex(0x3a1466) }, { 1, hex(0x14062a) } });
    cairo_fill(cr);

    setLinearGradient(cr, 0, horizon, 0, h, { { 0, hex(0x1d0838) }, { 1, hex(0x07010f) } });
    cairo_rectangle(cr, 0, horizon, w, h - horizon);
    cairo_fill(cr);

    // The grid in perspective, with a blurred copy under it for the glow.
    Canvas grid(w, h);
    cairo_t* g = grid.context();
    cairo_set_source_rgba(g, 0.2, 0.95, 1, 1);
    for (int i = 1; i < 16; ++i) {
        double depth = double(i) / 15;
        // Squaring the depth crowds the lines at the horizon: the first lies 1/225 of the way
        // down, the last exactly on the bottom edge.
        double y = horizon + (h - horizon) * depth * depth;
        cairo_set_line_width(g, 0.5 + 1.3 * depth);
        cairo_move_to(g, 0, y);
        cairo_line_to(g, w, y);
        cairo_stroke(g);
    }
    for (int i = -12; i <= 12; ++i) {
        cairo_set_line_width(g, 1.1);
        // Neighbouring lines are 7 points apart at the horizon and 70 at the bottom, so all of
        // them aim at one vanishing point a little above the horizon.
        cairo_move_to(g, sunX + i * 7, horizon);
        cairo_line_to(g, sunX + i * 70, h);
        cairo_stroke(g);
    }
    // The grid fades into the haze at the horizon.
    cairo_set_operator(g, CAIRO_OPERATOR_DEST_OUT);
    // DEST_OUT keeps what the source's alpha leaves over: 5% of the grid at the horizon, all of it
    // from 40 points below. This has to come before the copy for the glow, or the glow would not
    // fade with the lines.
    setLinearGradient(g, 0, horizon, 0, horizon + 40, { { 0, { 0, 0, 0, 0.95 } }, { 1, { 0, 0, 0, 0 } } });
    cairo_paint(g);
    Canvas gridGlow(w, h);
    paintCanvas(gridGlow.context(), grid, 0, 0);
    blurCanvas(gridGlow, 6);
    paintCanvas(cr, gridGlow, 0, 0, CAIRO_OPERATOR_ADD, 1);
    paintCanvas(cr, grid, 0, 0, CAIRO_OPERATOR_OVER, 0.9);

    setLinearGradient(cr, 0, horizon - 14, 0, horizon + 14, { { 0, { 1, 0.3, 0.7, 0 } }, { 0.5, { 1, 0.45, 0.8, 0.55 } }, { 1, { 1, 0.3, 0.7, 0 } } });
    cairo_rectangle(cr, 0, horizon - 14, w, 28);
    cairo_fill(cr);

    vignette(cr, w, h, 0.4);
    addGrain(canvas, 0.03, 31);
}

}
