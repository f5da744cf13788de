// A tilted card with a gloss, fanned out over two paper cards behind it.
#include "DemoTheme.h"
#include "NoteGlyph.h"

#include <cmath>

namespace generator {

namespace {

// Negative angles turn anticlockwise here, since y runs downwards.
constexpr double frontAngle = -6 * M_PI / 180;

// A square given by its centre, its side and its angle in radians, in the coordinates of the
// picture being drawn.
struct Card {
    double cx, cy, side, angle;
};

// The front card: as large as fits its artwork frame when turned.
Card frontCardIn(const ThemeFolder& folder, const LayerFrame& space)
{
    auto& art = folder.layout().artwork;
    // A turned square needs a box of side * (cos + |sin|), so dividing by that sum makes it fit;
    // the 1 taken off leaves a narrow margin. A frame 200 wide gives 200 / 1.099 - 1, about 181.
    // Only the width is used, so the frame is taken to be square.
    double side = art.width / (std::cos(frontAngle) + std::fabs(std::sin(frontAngle))) - 1;
    return { art.x - space.x + art.width / 2, art.y - space.y + art.height / 2, side, frontAngle };
}

// Only adds the outline to the current path; the caller fills, strokes or clips it. The restore
// brings back the upright matrix but keeps the path, so gradients set afterwards run in the
// picture's own directions.
void cardPath(cairo_t* cr, const Card& card, double radius)
{
    cairo_save(cr);
    cairo_translate(cr, card.cx, card.cy);
    cairo_rotate(cr, card.angle);
    roundedRectangle(cr, -card.side / 2, -card.side / 2, card.side, card.side, radius);
    cairo_restore(cr);
}

Canvas drawMask(const ThemeFolder& folder)
{
    // Measured within the artwork frame itself, so the frame's origin cancels out. The other
    // pictures pass their own frames to the same function, which keeps the card in one place
    // across all of them.
    return artworkMask(folder, [&](cairo_t* cr) { cardPath(cr, frontCardIn(folder, folder.layout().artwork), 14 * layoutScale(folder)); });
}

void drawBackground(Canvas& canvas, const ThemeFolder& folder, double k)
{
    auto& back = folder.layout().back;
    cairo_t* cr = canvas.context();
    Card front = frontCardIn(folder, back);
    double radius = 14 * k;

    // The angles are absolute, not added to the front card's -6 degrees: 9 and -17 lie 15 and 11
    // degrees to either side of it. The second entry is drawn over the first.
    struct Behind {
        double dx, dy, degrees;
        unsigned top, bottom;
    } behind[] = {
        { 14 * k, 6 * k, 9, 0xcfe4ea, 0x9fc3cf },
        { -12 * k, -2 * k, -17, 0xf6d9cc, 0xe3a995 },
    };
    for (auto& b : behind) {
        Card card { front.cx + b.dx, front.cy + b.dy, front.side, b.degrees * M_PI / 180 };
        drawShadow(cr, back.width, back.height, 8 * k, 0, 4 * k, { 0, 0, 0, 0.4 }, [&](cairo_t* c) {
            cardPath(c, card, radius);
            cairo_fill(c);
        });
        cardPath(cr, card, radius);
        setLinearGradient(cr, card.cx, card.cy - card.side / 2, card.cx, card.cy + card.side / 2, { { 0, hex(b.top) }, { 1, hex(b.bottom) } });
        // The path is preserved because the white border below strokes the same outline.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.2 * k);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_stroke(cr);
    }
    drawShadow(cr, back.width, back.height, 11 * k, 0, 7 * k, { 0, 0, 0, 0.55 }, [&](cairo_t* c) {
        cardPath(c, front, radius);
        cairo_fill(c);
    });
    addGrain(canvas, 0.02, 301);
}

void drawOverlay(Canvas& canvas, const ThemeFolder& folder, double k)
{
    auto& overlay = folder.layout().overlay;
    cairo_t* cr = canvas.context();
    Card card = frontCardIn(folder, overlay);
    double radius = 14 * k;

    cairo_save(cr);
    cardPath(cr, card, radius);
    // The clip stays where it was set when the matrix changes below, and clipping uses up the
    // path, so the gloss starts with an empty one.
    cairo_clip(cr);
    // The gloss: a curved sheet of light over the card's upper half, in the
    // card's own turned frame.
    cairo_translate(cr, card.cx, card.cy);
    cairo_rotate(cr, card.angle);
    double half = card.side / 2;
    cairo_move_to(cr, -half, -half);
    cairo_line_to(cr, half, -half);
    cairo_line_to(cr, half, -half * 0.35);
    // The sheet's lower edge falls from 0.35 of a half side above the centre on the right to 0.25
    // below it on the left, which is where its gradient ends.
    cairo_curve_to(cr, half * 0.3, -half * 0.05, -half * 0.4, -half * 0.2, -half, half * 0.25);
    cairo_close_path(cr);
    setLinearGradient(cr, 0, -half, 0, half * 0.25, { { 0, { 1, 1, 1, 0.34 } }, { 1, { 1, 1, 1, 0.04 } } });
    cairo_fill(cr);
    // A faint shade towards the bottom edge gives the card some depth.
    setLinearGradient(cr, 0, half * 0.4, 0, half, { { 0, { 0, 0, 0, 0 } }, { 1, { 0, 0, 0, 0.22 } } });
    cairo_rectangle(cr, -half, half * 0.4, card.side, half * 0.6);
    cairo_fill(cr);
    cairo_restore(cr);

    // The card's edge: a light bevel inside, a dark hairline outside.
    cardPath(cr, card, radius);
    cairo_set_line_width(cr, 1.6 * k);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_save(cr);
    // A stroke straddles its path. Clipped to the card, only the inner 0.8 * k of the 1.6 * k
    // shows.
    cairo_clip_preserve(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    Card outline = card;
    // Each edge moves out by 0.4 * k, and the radius grows by as much to keep the corners
    // parallel. The hairline then lies 0.1 * k to 0.7 * k outside the card.
    outline.side += 0.8 * k;
    cardPath(cr, outline, radius + 0.4 * k);
    cairo_set_line_width(cr, 0.6 * k);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_stroke(cr);
}

// The placeholder: a dusk gradient with a note.
void drawPlaceholder(Canvas& canvas)
{
    cairo_t* cr = canvas.context();
    setLinearGradient(cr, 0, 0, 320, 320, { { 0, hex(0x4a5c8c) }, { 0.55, hex(0x7d6aa6) }, { 1, hex(0xc98fb4) } });
    cairo_paint(cr);
    // The shadow's glyph has the same centre and size as the one drawn over it; change both
    // together.
    drawShadow(cr, 320, 320, 8, 0, 4, { 0.1, 0.05, 0.2, 0.35 }, [](cairo_t* c) { drawNoteGlyph(c, 160, 160, 120, { 0, 0, 0, 1 }); });
    drawNoteGlyph(cr, 160, 160, 120, { 1, 1, 1, 0.9 });
    addGrain(canvas, 0.03, 311);
}

}

const ThemeArt tiltArt { drawMask, drawBackground, drawOverlay, drawPlaceholder };

}
