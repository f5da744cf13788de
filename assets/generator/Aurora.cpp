/*
 * Paints a night sky from back to front: gradient, stars, curtains of light, two mountain ridges,
 * then vignette and grain over the lot. The light gets its own transparent canvas, so it can be
 * blurred and added without softening the stars. One seeded generator feeds the stars first and
 * the ridges after them, so a draw added among the stars also reshapes the mountains.
 */
#include "DemoArtwork.h"

#include <cmath>
#include <vector>

namespace generator {

namespace {

// A ridge line by midpoint displacement between two heights.
std::vector<double> ridge(Random& random, int samples, double left, double right, double roughness)
{
    // The number of samples must be a power of two, so that halving the step reaches each index
    // between the ends; 64 steps give 65 heights.
    std::vector<double> heights(size_t(samples + 1), 0);
    heights.front() = left;
    heights.back() = right;
    double spread = roughness;
    // Each round fills the midpoints between heights already set: 32 first, then 16 and 48, down
    // to the odd indices at a step of 2.
    for (int step = samples; step > 1; step /= 2) {
        for (int i = step / 2; i < samples; i += step)
            heights[size_t(i)] = (heights[size_t(i - step / 2)] + heights[size_t(i + step / 2)]) / 2 + random.between(-spread, spread);
        // Closer points are displaced less, so the detail stays finer than the main shape: 26
        // falls to 14.3, then to about 7.9.
        spread *= 0.55;
    }
    return heights;
}

void fillRidge(cairo_t* cr, const std::vector<double>& heights, double width, double bottom, const Rgba& top, const Rgba& base)
{
    double step = width / double(heights.size() - 1);
    cairo_move_to(cr, 0, bottom);
    for (size_t i = 0; i < heights.size(); ++i)
        cairo_line_to(cr, double(i) * step, heights[i]);
    cairo_line_to(cr, width, bottom);
    cairo_close_path(cr);
    // y grows downwards, so the peak is the smallest height; starting the gradient there puts its
    // top colour on the summit.
    double highest = heights[0];
    for (double h : heights)
        highest = std::min(highest, h);
    setLinearGradient(cr, 0, highest, 0, bottom, { { 0, top }, { 1, base } });
    cairo_fill(cr);
}

// Curtains of light: columns whose brightness and height wander along x.
void drawCurtains(const Canvas& canvas, double baseY, double amplitude, double phase, const Rgba& low, const Rgba& high)
{
    cairo_t* cr = canvas.context();
    double width = canvas.width();
    for (double x = 0; x < width; x += 0.5) {
        double t = x / width;
        double bottom = baseY + amplitude * std::sin(t * 5.1 + phase) + amplitude * 0.4 * std::sin(t * 13.7 + phase * 2);
        // The sines keep this between 0.1 and 1; the faster ripple on the next line scales it by
        // 0.4 to 1, which makes the fine streaks.
        double intensity = 0.55 + 0.45 * std::sin(t * 9.3 + phase * 3) * std::sin(t * 3.1 + phase);
        intensity = std::max(0.0, intensity) * (0.7 + 0.3 * std::sin(x * 0.9 + phase));
        double top = bottom - 70 - 45 * (0.5 + 0.5 * std::sin(t * 7.7 + phase * 1.3));
        Rgba colour = low.mixedWith(high, 0.5 + 0.5 * std::sin(t * 4.2 + phase));
        // Brightest at 93% of the way down and clear at both ends, so a column shows no hard edge
        // above or below.
        setLinearGradient(cr, 0, top, 0, bottom + 6,
            { { 0, colour.withAlpha(0) }, { 0.75, colour.withAlpha(0.35 * intensity) },
                { 0.93, colour.mixedWith({ 1, 1, 1, 1 }, 0.3).withAlpha(0.8 * intensity) }, { 1, colour.withAlpha(0) } });
        cairo_rectangle(cr, x, top, 0.6, bottom + 6 - top);
        cairo_fill(cr);
    }
}

}

void drawAurora(const Canvas& canvas)
{
    cairo_t* cr = canvas.context();
    double w = canvas.width();
    double h = canvas.height();
    Random random(7);

    setLinearGradient(cr, 0, 0, 0, h, { { 0, hex(0x030616) }, { 0.45, hex(0x0a1d3d) }, { 0.78, hex(0x10445a) }, { 1, hex(0x0b2a3a) } });
    cairo_paint(cr);

    for (int i = 0; i < 260; ++i) {
        double x = random.between(0, w);
        double y = random.between(0, h * 0.75);
        double size = random.next() < 0.08 ? random.between(0.9, 1.5) : random.between(0.25, 0.7);
        double alpha = random.between(0.35, 1) * (1 - y / h);
        if (size > 0.9) {
            setRadialGradient(cr, x, y, 0, x, y, size * 5, { { 0, { 0.8, 0.9, 1, alpha * 0.5 } }, { 1, { 0.8, 0.9, 1, 0 } } });
            cairo_arc(cr, x, y, size * 5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, 0.92, 0.96, 1, alpha);
        cairo_arc(cr, x, y, size, 0, 2 * M_PI);
        cairo_fill(cr);
    }

    Canvas lights(w, h);
    drawCurtains(lights, h * 0.52, 26, 0.3, hex(0x3dffa8), hex(0x2fd7ff));
    drawCurtains(lights, h * 0.38, 18, 2.1, hex(0x57ffb0), hex(0xb57bff));
    Canvas glow(w, h);
    // The glow is copied from the sharp lights, so this must come before they get their own small
    // blur.
    paintCanvas(glow.context(), lights, 0, 0);
    blurCanvas(glow, 14);
    blurCanvas(lights, 1.5);
    paintCanvas(cr, glow, 0, 0, CAIRO_OPERATOR_ADD, 0.9);
    paintCanvas(cr, lights, 0, 0, CAIRO_OPERATOR_ADD, 0.85);

    auto far = ridge(random, 64, h * 0.70, h * 0.64, 26);
    fillRidge(cr, far, w, h, hex(0x13284a), hex(0x0a1628));
    auto near = ridge(random, 64, h * 0.80, h * 0.86, 30);
    fillRidge(cr, near, w, h, hex(0x060d1c), hex(0x02050b));

    vignette(cr, w, h, 0.45);
    addGrain(canvas, 0.035, 11);
}

}
