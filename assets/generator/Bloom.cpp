/*
 * Layers soft coloured discs over a dark radial gradient, from far and blurred to near and almost
 * sharp. Each depth is drawn on a fresh canvas, blurred there and screened onto the picture, so
 * its blur leaves the earlier depths alone. The depths share one generator, so changing a count
 * also moves the discs of later depths.
 */
#include "DemoArtwork.h"

#include <array>
#include <cmath>

namespace generator {

namespace {

constexpr std::array<unsigned, 6> palette { 0xff6b6b, 0xffb347, 0x4ecdc4, 0x3a86ff, 0xb15eff, 0xff4f9a };

// One depth of soft discs; the farther the depth, the larger the blur.
void drawDiscs(const Canvas& layer, Random& random, int count, double minRadius, double maxRadius, double alpha, bool rims)
{
    cairo_t* cr = layer.context();
    for (int i = 0; i < count; ++i) {
        double x = random.between(-20, layer.width() + 20);
        double y = random.between(-20, layer.height() + 20);
        double r = random.between(minRadius, maxRadius);
        // next() stays below 1, so the product picks an index from 0 to 5: 0.5 gives 3, the fourth
        // colour.
        Rgba colour = hex(palette[size_t(random.next() * palette.size()) % palette.size()]);
        setRadialGradient(cr, x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r, { { 0, colour.mixedWith({ 1, 1, 1, 1 }, 0.25).withAlpha(alpha * 1.1) }, { 1, colour.withAlpha(alpha * 0.7) } });
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        // The path is kept for the rim's stroke; without a rim it must be dropped below, or the
        // next arc would be joined to this one by a line.
        cairo_fill_preserve(cr);
        if (rims) {
            cairo_set_line_width(cr, 1.2);
            setSource(cr, colour.mixedWith({ 1, 1, 1, 1 }, 0.5).withAlpha(alpha));
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
    }
}

}

void drawBloom(const Canvas& canvas)
{
    cairo_t* cr = canvas.context();
    double w = canvas.width();
    double h = canvas.height();
    Random random(3);

    setRadialGradient(cr, w * 0.35, h * 0.3, 10, w * 0.5, h * 0.5, w * 0.85, { { 0, hex(0x1a2a5c) }, { 0.6, hex(0x0e1433) }, { 1, hex(0x05060f) } });
    cairo_paint(cr);

    struct Depth {
        int count;
        double minRadius, maxRadius, alpha, blur;
        bool rims;
    } depths[] = {
        { 10, 40, 90, 0.3, 14, false },
        { 14, 18, 50, 0.45, 5, false },
        { 12, 8, 28, 0.6, 0.8, true },
    };
    for (auto& depth : depths) {
        Canvas layer(w, h);
        drawDiscs(layer, random, depth.count, depth.minRadius, depth.maxRadius, depth.alpha, depth.rims);
        blurCanvas(layer, depth.blur);
        paintCanvas(cr, layer, 0, 0, CAIRO_OPERATOR_SCREEN);
    }

    vignette(cr, w, h, 0.5);
    addGrain(canvas, 0.03, 41);
}

}
