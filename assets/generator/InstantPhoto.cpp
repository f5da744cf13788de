// An instant photo: the artwork in a cream frame with the wide bottom lip,
// held by a strip of tape.
#include "DemoTheme.h"

#include <cmath>

namespace generator {

namespace {

// A rectangle in points, measured from the top left of the layer being drawn.
struct Box {
    double x, y, width, height;
};

// The photo's frame and picture window in the coordinates of `space`.
Box frameIn(const ThemeFolder& folder, const LayerFrame& space)
{
    auto& art = folder.layout().artwork;
    double k = layoutScale(folder);
    // The border is the same on the top and sides, and the lip below is 56 * k. At k = 0.58 a 120
    // × 120 artwork gets a border of 7.54 and a lip of 32.48, so the frame is about 135 × 160.
    double border = 13 * k;
    return { art.x - space.x - border, art.y - space.y - border, art.width + 2 * border, art.height + border + 56 * k };
}

Box windowIn(const ThemeFolder& folder, const LayerFrame& space)
{
    auto& art = folder.layout().artwork;
    // Layer frames share one origin, so subtracting the layer's corner gives the artwork's place
    // inside it. The back and the overlay both go through here, which keeps their windows in line.
    return { art.x - space.x, art.y - space.y, art.width, art.height };
}

Canvas drawMask(const ThemeFolder& folder)
{
    auto& art = folder.layout().artwork;
    // The mask covers just the artwork, so its outline starts at 0, 0 and not at the window's
    // place in a layer.
    return artworkMask(folder, [&](cairo_t* cr) { roundedRectangle(cr, 0, 0, art.width, art.height, 1.5 * layoutScale(folder)); });
}

void drawBackground(Canvas& canvas, const ThemeFolder& folder, double k)
{
    auto& back = folder.layout().back;
    cairo_t* cr = canvas.context();
    Box f = frameIn(folder, back);
    Box w = windowIn(folder, back);

    // drawShadow hands over a context of its own, so the shape has to draw on c and do its own
    // fill.
    auto frameShape = [&](cairo_t* c) {
        roundedRectangle(c, f.x, f.y, f.width, f.height, 2 * k);
        cairo_fill(c);
    };
    // A wide, soft shadow gives the lift and a tight one marks the edge. Both go first, because
    // the frame painted next hides what lies under it.
    drawShadow(cr, back.width, back.height, 10 * k, 0, 6 * k, { 0, 0, 0, 0.5 }, frameShape);
    drawShadow(cr, back.width, back.height, 1.5 * k, 0, 1 * k, { 0, 0, 0, 0.35 }, frameShape);

    roundedRectangle(cr, f.x, f.y, f.width, f.height, 2 * k);
    setLinearGradient(cr, f.x, f.y, f.x + f.width * 0.3, f.y + f.height, { { 0, hex(0xfbf9f3) }, { 1, hex(0xe8e2d4) } });
    cairo_fill(cr);

    // The window is dark where no picture covers it.
    cairo_rectangle(cr, w.x, w.y, w.width, w.height);
    cairo_set_source_rgb(cr, 0.09, 0.09, 0.1);
    cairo_fill(cr);
    // Comes after all the painting, so frame and window get the same grain; the clear area around
    // the photo stays clear.
    addGrain(canvas, 0.025, 201);
}

// A strip of tape with torn ends, centred on (x, y).
void tapePath(cairo_t* cr, double x, double y, double length, double width, double k)
{
    // The path is not part of what cairo saves. The points are transformed as they are added, so
    // the tilted strip outlasts the restore, while the caller's coordinates come back level.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.07);
    double half = length / 2;
    cairo_move_to(cr, -half, -width / 2);
    cairo_line_to(cr, half, -width / 2);
    // Down the right end: odd points stick out by 1.6 * k and even ones cut in by 0.4 * k. The
    // loop for the left end mirrors this on the way back up.
    for (int i = 1; i <= 6; ++i)
        cairo_line_to(cr, half + ((i % 2) ? 1.6 : -0.4) * k, -width / 2 + width * i / 6);
    cairo_line_to(cr, -half, width / 2);
    for (int i = 5; i >= 0; --i)
        cairo_line_to(cr, -half + ((i % 2) ? -1.6 : 0.4) * k, -width / 2 + width * i / 6);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void drawOverlay(Canvas& canvas, const ThemeFolder& folder, double k)
{
    auto& overlay = folder.layout().overlay;
    cairo_t* cr = canvas.context();
    Box f = frameIn(folder, overlay);
    Box w = windowIn(folder, overlay);

    // The picture sits a little below the frame's surface: an inset shadow
    // along its top and left edges, then a soft gloss across it.
    cairo_save(cr);
    cairo_rectangle(cr, w.x, w.y, w.width, w.height);
    // Holds the shadow and the gloss inside the window. The restore further down lifts it again,
    // since the tape lies across the frame's top edge.
    cairo_clip(cr);
    drawShadow(cr, overlay.width, overlay.height, 3 * k, 0.8 * k, 1.2 * k, { 0, 0, 0, 0.45 }, [&](cairo_t* c) {
        // Even-odd turns the inner rectangle into a hole, so everything but the window casts the
        // shadow. Its blur bleeds into the window, and the shift right and down favours the top
        // and left edges.
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(c, 0, 0, overlay.width, overlay.height);
        cairo_rectangle(c, w.x, w.y, w.width, w.height);
        cairo_fill(c);
    });
    cairo_move_to(cr, w.x, w.y);
    cairo_line_to(cr, w.x + w.width * 0.85, w.y);
    cairo_curve_to(cr, w.x + w.width * 0.55, w.y + w.height * 0.35, w.x + w.width * 0.3, w.y + w.height * 0.55, w.x, w.y + w.height * 0.62);
    cairo_close_path(cr);
    setLinearGradient(cr, w.x, w.y, w.x + w.width * 0.5, w.y + w.height * 0.5, { { 0, { 1, 1, 1, 0.2 } }, { 1, { 1, 1, 1, 0.02 } } });
    cairo_fill(cr);
    cairo_restore(cr);

    double tapeX = f.x + f.width / 2 + 6 * k;
    double tapeY = f.y + 2 * k;
    double length = 78 * k;
    double width = 24 * k;
    drawShadow(cr, overlay.width, overlay.height, 2 * k, 0, 1 * k, { 0, 0, 0, 0.18 }, [&](cairo_t* c) {
        tapePath(c, tapeX, tapeY, length, width, k);
        cairo_fill(c);
    });
    // The same path as the shadow's, so the two stay matched. The gradient is set after the tilt
    // is undone and runs straight down the canvas.
    tapePath(cr, tapeX, tapeY, length, width, k);
    setLinearGradient(cr, 0, tapeY - width / 2, 0, tapeY + width / 2, { { 0, { 0.99, 0.96, 0.86, 0.9 } }, { 1, { 0.95, 0.91, 0.79, 0.84 } } });
    cairo_fill(cr);
}

// The placeholder: a photo still developing, murky and soft.
void drawPlaceholder(Canvas& canvas)
{
    cairo_t* cr = canvas.context();
    setLinearGradient(cr, 0, 0, 320, 320, { { 0, hex(0x3b4a4f) }, { 0.5, hex(0x5a5f58) }, { 1, hex(0x6e5f4c) } });
    cairo_paint(cr);
    // The blobs have their own canvas so that the blur and the soft-light blend apply to them as
    // one layer over the gradient.
    Canvas blobs(320, 320);
    Random random(17);
    for (int i = 0; i < 9; ++i) {
        double x = random.between(20, 300);
        double y = random.between(20, 300);
        double r = random.between(40, 110);
        Rgba tint = hex(i % 2 ? 0x8fa3a0 : 0xb59a78);
        setRadialGradient(blobs.context(), x, y, 0, x, y, r, { { 0, tint.withAlpha(0.45) }, { 1, tint.withAlpha(0) } });
        // Painting the whole canvas is fine here: the gradient is clear from r outwards, so only
        // the disc shows.
        cairo_paint(blobs.context());
    }
    blurCanvas(blobs, 12);
    paintCanvas(cr, blobs, 0, 0, CAIRO_OPERATOR_SOFT_LIGHT);
    vignette(cr, 320, 320, 0.35);
    addGrain(canvas, 0.05, 211);
}

}

// The order must follow ThemeArt's members. The background and overlay functions have the same
// type, so swapping them would still compile.
const ThemeArt instantPhotoArt { drawMask, drawBackground, drawOverlay, drawPlaceholder };

}
