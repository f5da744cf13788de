// A picture disc lying on its kraft-paper sleeve: the artwork is printed on
// the disc, under clear grooved vinyl.
#include "DemoTheme.h"
#include "NoteGlyph.h"

#include <cmath>

namespace generator {

namespace {

constexpr double holeRatio = 0.036; // spindle hole radius / disc diameter

struct Disc {
    double cx, cy, r;
};

Disc discIn(const LayerFrame& disc, const LayerFrame& space)
{
    return { disc.x - space.x + disc.width / 2, disc.y - space.y + disc.height / 2, disc.width / 2 };
}

// The disc with its spindle hole.
Canvas drawMask(const ThemeFolder& folder)
{
    auto& frame = folder.layout().artwork;
    Disc d = discIn(frame, frame);
    return artworkMask(folder, [&](cairo_t* cr) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_arc(cr, d.cx, d.cy, d.r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, d.cx, d.cy, d.r * 2 * holeRatio, 0, 2 * M_PI);
    });
}

void drawBackground(Canvas& canvas, const ThemeFolder& folder, double k)
{
    auto& layout = folder.layout();
    auto& back = layout.back;
    cairo_t* cr = canvas.context();

    // The sleeve is square, its top left where the back frame's margin ends.
    double margin = 8 * k;
    double side = layout.artwork.width * 200.0 / 206.0;
    double sx = margin;
    double sy = margin + 6 * k;
    auto sleeve = [&](cairo_t* c) {
        roundedRectangle(c, sx, sy, side, side, 2.5 * k);
        cairo_fill(c);
    };
    drawShadow(cr, back.width, back.height, 9 * k, 0, 5 * k, { 0, 0, 0, 0.55 }, sleeve);

    cairo_save(cr);
    roundedRectangle(cr, sx, sy, side, side, 2.5 * k);
    cairo_clip(cr);
    setLinearGradient(cr, sx, sy, sx + side, sy + side, { { 0, hex(0xd8b98c) }, { 0.55, hex(0xc49d6b) }, { 1, hex(0xae8554) } });
    cairo_paint(cr);
    // Ring wear: the record's outline rubbed into the paper over the years.
    double ringX = sx + side / 2;
    double ringY = sy + side / 2;
    double ringR = side * 0.46;
    setRadialGradient(cr, ringX, ringY, ringR - 5 * k, ringX, ringY, ringR + 4 * k, { { 0, { 1, 0.95, 0.85, 0 } }, { 0.6, { 1, 0.95, 0.85, 0.28 } }, { 1, { 1, 0.95, 0.85, 0 } } });
    cairo_paint(cr);
    // The folded edge on the left and the glued seam at the bottom.
    setLinearGradient(cr, sx, 0, sx + 10 * k, 0, { { 0, { 0.3, 0.2, 0.1, 0.35 } }, { 1, { 0.3, 0.2, 0.1, 0 } } });
    cairo_paint(cr);
    cairo_rectangle(cr, sx, sy + side - 9 * k, side, 0.8 * k);
    cairo_set_source_rgba(cr, 0.35, 0.22, 0.1, 0.25);
    cairo_fill(cr);
    cairo_restore(cr);

    Disc disc = discIn(layout.artwork, back);
    drawShadow(cr, back.width, back.height, 7 * k, 2 * k, 5 * k, { 0, 0, 0, 0.65 }, [&](cairo_t* c) {
        cairo_arc(c, disc.cx, disc.cy, disc.r, 0, 2 * M_PI);
        cairo_fill(c);
    });
    addGrain(canvas, 0.05, 101);
}

void drawOverlay(Canvas& canvas, const ThemeFolder& folder, double k)
{
    auto& frame = folder.layout().overlay;
    cairo_t* cr = canvas.context();
    Disc d = discIn(folder.layout().artwork, frame);
    double hole = d.r * 2 * holeRatio;

    cairo_save(cr);
    cairo_arc(cr, d.cx, d.cy, d.r, 0, 2 * M_PI);
    cairo_clip(cr);

    // The outer band of bare black vinyl and the lead-in.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, d.cx, d.cy, d.r, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, d.cx, d.cy, d.r * 0.93, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.04, 0.04, 0.05, 0.92);
    cairo_fill(cr);

    // Grooves: fine rings, a little darker and lighter by turns, over the
    // picture; the run-out around the label area stays smooth.
    for (double r = d.r * 0.995; r > d.r * 0.3; r -= 0.9 * k) {
        bool light = int(std::lround(r / (0.9 * k))) % 2 == 0;
        cairo_set_line_width(cr, 0.35 * k);
        cairo_set_source_rgba(cr, light ? 1 : 0, light ? 1 : 0, light ? 1 : 0, r > d.r * 0.93 ? 0.08 : 0.05);
        cairo_arc(cr, d.cx, d.cy, r, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    // Track gaps.
    for (double gap : { 0.78, 0.63, 0.49 }) {
        cairo_set_line_width(cr, 1.4 * k);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
        cairo_arc(cr, d.cx, d.cy, d.r * gap, 0, 2 * M_PI);
        cairo_stroke(cr);
    }

    // Sheen: two opposite wedges of light across the grooves.
    const int slices = 720;
    for (int i = 0; i < slices; ++i) {
        double a0 = 2 * M_PI * i / slices;
        double a1 = 2 * M_PI * (i + 1) / slices;
        double lobe = std::pow(std::fabs(std::cos(a0 - M_PI * 1.25)), 24);
        if (lobe < 0.002)
            continue;
        cairo_move_to(cr, d.cx, d.cy);
        cairo_arc(cr, d.cx, d.cy, d.r, a0, a1 + 0.002);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.26 * lobe);
        cairo_fill(cr);
    }
    cairo_restore(cr);

    // The rim catches the light; the spindle hole has a pressed edge.
    cairo_set_line_width(cr, 0.8 * k);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_arc(cr, d.cx, d.cy, d.r - 0.5 * k, M_PI * 0.9, M_PI * 1.6);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.2 * k);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_arc(cr, d.cx, d.cy, hole + 1.1 * k, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.7 * k);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_arc(cr, d.cx, d.cy, hole + 2.6 * k, M_PI * 1.0, M_PI * 1.5);
    cairo_stroke(cr);
}

// The placeholder: a plum label with a note, so the disc never looks broken.
void drawPlaceholder(Canvas& canvas)
{
    cairo_t* cr = canvas.context();
    setRadialGradient(cr, 130, 120, 10, 160, 160, 230, { { 0, hex(0x8c3b63) }, { 0.6, hex(0x51203f) }, { 1, hex(0x2a1024) } });
    cairo_paint(cr);
    for (double r = 150; r > 40; r -= 14) {
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 1, 0.85, 0.9, 0.07);
        cairo_arc(cr, 160, 160, r, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    drawNoteGlyph(cr, 160, 92, 56, { 1, 0.93, 0.86, 0.85 });
    addGrain(canvas, 0.03, 111);
}

}

const ThemeArt pictureDiscArt { drawMask, drawBackground, drawOverlay, drawPlaceholder };

}
