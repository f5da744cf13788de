/*
 * Draws small images in code with cairo and hands them out as shared images. A public function
 * passes a size in points and a drawing lambda to once, which calls drawn on first use and keeps
 * the result; wallpaper calls drawn directly because its size varies. drawn prepares a clear
 * bitmap, a scale that lets the lambda work in points, and white as the starting colour, so a
 * lambda sets a colour only when it wants another. The shape helpers share the context's current
 * path and leave it empty after filling or stroking, while roundedRect and starPath only add to
 * the path and leave the painting to their caller.
 */
#include "hosts/shared/Glyphs.h"

#include "platform/graphics/CairoSurface.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <type_traits>

using namespace platform;

namespace hosts::Glyphs {

namespace {

// Lets a unique_ptr release the context, also when the drawing throws.
struct CairoDeleter {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// Draws `draw` into a clear bitmap of `size` points at the screen's scale.
Ref<Image> drawn(Size size, const std::function<void(cairo_t*)>& draw)
{
    double scale = Screen::main()->scale();
    // Rounds up so that a fractional size loses no edge: 13 points at a scale of 1.5 is 19.5 and
    // becomes 20 pixels.
    int width = int(std::ceil(size.width * scale));
    int height = int(std::ceil(size.height * scale));
    if (width < 1 || height < 1)
        return nullptr;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    {
        // The inner block ends the context's life before the surface is read below, so no drawing
        // is still pending on it.
        std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
        // From here on a drawing counts in points, whatever the screen's scale.
        cairo_scale(cairo.get(), scale, scale);
        cairo_set_source_rgba(cairo.get(), 1, 1, 1, 1);
        draw(cairo.get());
    }
    auto bitmap = bitmapFromCairoSurface(surface.get());
    return bitmap ? Image::withBitmap(std::move(bitmap), scale) : nullptr;
}

// Each glyph once per process: the images are immutable and shared. Every
// glyph's drawing is a lambda of its own type, so each has its own image.
template <typename Draw>
Ref<Image> once(Size size, Draw draw)
{
    static_assert(!std::is_pointer_v<Draw>, "a function pointer's type is every such function's: wrap it in a lambda");
    // The static belongs to one lambda type, so only the first call's size and screen scale count.
    // A null result would be kept as well.
    static const Ref<Image> image = drawn(size, draw);
    return image;
}

void roundedRect(cairo_t* cairo, double x, double y, double width, double height, double radius)
{
    // A radius above half the shorter side would make the corner arcs overlap, so it is cut to
    // that half.
    radius = std::min({ radius, width / 2, height / 2 });
    // Without a new sub-path, cairo would join the first arc to whatever point the path last
    // reached.
    cairo_new_sub_path(cairo);
    // With y growing downwards, -pi/2 is the top. The arcs go clockwise from the top right corner,
    // and cairo adds the straight sides between them.
    cairo_arc(cairo, x + width - radius, y + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cairo, x + radius, y + height - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cairo, x + radius, y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cairo);
}

void fillRect(cairo_t* cairo, Rect rect)
{
    cairo_rectangle(cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cairo);
}

void fillRoundedRect(cairo_t* cairo, Rect rect, double radius)
{
    roundedRect(cairo, rect.x(), rect.y(), rect.width(), rect.height(), radius);
    cairo_fill(cairo);
}

void fillCircle(cairo_t* cairo, Point centre, double radius)
{
    cairo_arc(cairo, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
    cairo_fill(cairo);
}

// A line through the points, rounded at its ends and corners as the
// platform's chevrons are.
void strokeLine(cairo_t* cairo, double width, std::initializer_list<Point> points)
{
    cairo_set_line_width(cairo, width);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    // On an empty path cairo takes the first line_to as a move_to, so the path must be empty on
    // entry.
    for (Point point : points)
        cairo_line_to(cairo, point.x, point.y);
    cairo_stroke(cairo);
}

// A triangle pointing right (or left) inside the box, its corners softened
// as the platform's glyphs are.
void triangle(cairo_t* cairo, double x, double y, double width, double height, bool pointsRight)
{
    cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cairo, 1.2);
    // Swapping tip and base mirrors the shape inside the same box.
    double tip = pointsRight ? x + width : x;
    double base = pointsRight ? x : x + width;
    cairo_move_to(cairo, base, y);
    cairo_line_to(cairo, tip, y + height / 2);
    cairo_line_to(cairo, base, y + height);
    cairo_close_path(cairo);
    // Keeps the path for the stroke, whose round joins soften the corners. The stroke adds 0.6
    // points on each side, so the box passed in must leave that much room in the image.
    cairo_fill_preserve(cairo);
    cairo_stroke(cairo);
}

// A speaker facing right with as many sound waves as asked, 16 points high.
void speaker(cairo_t* cairo, int waves)
{
    const double middle = 8;
    // The box reaches x 3.5 and the cone begins at 3, so the two overlap and no seam shows between
    // them.
    cairo_rectangle(cairo, 0.5, middle - 2.5, 3, 5);
    cairo_fill(cairo);
    cairo_move_to(cairo, 3, middle - 2.5);
    cairo_line_to(cairo, 7.5, middle - 6);
    cairo_line_to(cairo, 7.5, middle + 6);
    cairo_line_to(cairo, 3, middle + 2.5);
    cairo_close_path(cairo);
    cairo_fill(cairo);
    cairo_set_line_width(cairo, 1.1);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    for (int wave = 0; wave < waves; ++wave) {
        // Radii go 3.5, 6.5, 9.5 around x 6. The third wave thus reaches 15.5, plus half the
        // line's width, which is why three waves need the 18-point image and one fits in 12.
        // Stroking inside the loop keeps cairo from joining the arcs with lines.
        cairo_arc(cairo, 6, middle, 3.5 + 3 * wave, -0.85, 0.85);
        cairo_stroke(cairo);
    }
}

void starPath(cairo_t* cairo)
{
    // Ten corners 36 degrees apart, starting straight up, alternate between the outer radius 8.5
    // and the inner 3.6. The first lands at (10, 2).
    for (int point = 0; point < 10; ++point) {
        double radius = point % 2 ? 3.6 : 8.5;
        double angle = -std::numbers::pi / 2 + point * std::numbers::pi / 5;
        double x = 10 + radius * std::cos(angle);
        // The centre sits below the middle of a 20-point image because a star reaches higher than
        // it reaches down: it spans about 2 to 17.4.
        double y = 10.5 + radius * std::sin(angle);
        point ? cairo_line_to(cairo, x, y) : cairo_move_to(cairo, x, y);
    }
    cairo_close_path(cairo);
}

}

Ref<Image> play()
{
    return once({ 22, 24 }, [](cairo_t* cairo) { triangle(cairo, 3, 2, 17, 20, true); });
}

Ref<Image> pause()
{
    // Same image size and same top and bottom (2 to 22) as the triangle's box in play, so swapping
    // the two glyphs keeps their place.
    return once({ 22, 24 }, [](cairo_t* cairo) {
        fillRoundedRect(cairo, { 4, 2, 5, 20 }, 0.8);
        fillRoundedRect(cairo, { 13, 2, 5, 20 }, 0.8);
    });
}

Ref<Image> previousTrack()
{
    // The second triangle's tip touches the first one's base at x 14.5. nextTrack is the exact
    // mirror image in the 30-point width, hence its starts at 2.5 and 15.5.
    return once({ 30, 18 }, [](cairo_t* cairo) {
        triangle(cairo, 1.5, 2, 13, 14, false);
        triangle(cairo, 14.5, 2, 13, 14, false);
    });
}

Ref<Image> nextTrack()
{
    return once({ 30, 18 }, [](cairo_t* cairo) {
        triangle(cairo, 2.5, 2, 13, 14, true);
        triangle(cairo, 15.5, 2, 13, 14, true);
    });
}

Ref<Image> scrubberMinimumTrack()
{
    // The line fills the whole width, so copies or a stretched image join without gaps. The
    // maximum track uses the same rectangle and differs only in its alpha, which keeps the two
    // halves level.
    return once({ 4, 3 }, [](cairo_t* cairo) { fillRect(cairo, { 0, 1, 4, 1.5 }); });
}

Ref<Image> scrubberMaximumTrack()
{
    return once({ 4, 3 }, [](cairo_t* cairo) {
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.28);
        fillRect(cairo, { 0, 1, 4, 1.5 });
    });
}

Ref<Image> scrubberThumb()
{
    return once({ 6, 20 }, [](cairo_t* cairo) { fillRoundedRect(cairo, { 2, 2, 2, 16 }, 1); });
}

Ref<Image> volumeMinimumTrack()
{
    return once({ 6, 4 }, [](cairo_t* cairo) { fillRoundedRect(cairo, { 0, 1, 6, 2 }, 1); });
}

Ref<Image> volumeMaximumTrack()
{
    return once({ 6, 4 }, [](cairo_t* cairo) {
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.3);
        fillRoundedRect(cairo, { 0, 1, 6, 2 }, 1);
    });
}

Ref<Image> volumeThumb()
{
    return once({ 28, 28 }, [](cairo_t* cairo) {
        // A soft shadow under a white knob.
        cairo_set_source_rgba(cairo, 0, 0, 0, 0.05);
        // Four discs of radius 13.3 down to 11.2 overlap, so the shade deepens inwards from 0.05
        // to about 0.19. They are centred one point below the knob, which makes the shadow fall
        // downwards.
        for (int ring = 4; ring > 0; --ring)
            fillCircle(cairo, { 14, 15 }, 10.5 + ring * 0.7);
        cairo_set_source_rgba(cairo, 1, 1, 1, 1);
        fillCircle(cairo, { 14, 14 }, 10.5);
    });
}

Ref<Image> speakerQuiet()
{
    return once({ 12, 16 }, [](cairo_t* cairo) { speaker(cairo, 1); });
}

Ref<Image> speakerLoud()
{
    return once({ 18, 16 }, [](cairo_t* cairo) { speaker(cairo, 3); });
}

Ref<Image> topGrabber()
{
    // A radius of half the bar's height makes both ends full semicircles.
    return once({ 36, 10 }, [](cairo_t* cairo) { fillRoundedRect(cairo, { 0, 3, 36, 4 }, 2); });
}

Ref<Image> bottomGrabber()
{
    // The platform's upward chevron, a flat roof over the bar's width.
    return once({ 36, 10 }, [](cairo_t* cairo) { strokeLine(cairo, 3, { { 2, 7.5 }, { 18, 3 }, { 34, 7.5 } }); });
}

Ref<Image> cameraGrabber()
{
    return once({ 26, 20 }, [](cairo_t* cairo) {
        // Body and viewfinder hump go into one path that meets at y 4, and a single fill paints
        // them together.
        roundedRect(cairo, 1, 4, 24, 15, 2.5);
        cairo_move_to(cairo, 8, 4);
        cairo_line_to(cairo, 10, 1.5);
        cairo_line_to(cairo, 16, 1.5);
        cairo_line_to(cairo, 18, 4);
        cairo_close_path(cairo);
        cairo_fill(cairo);
        // The lens is cut out of the body.
        cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
        fillCircle(cairo, { 13, 11.5 }, 5);
        // Back to normal painting, or the inner disc would erase too. What stays clear is the ring
        // between radius 3.3 and 5.
        cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        fillCircle(cairo, { 13, 11.5 }, 3.3);
    });
}

namespace {

// The letter is cut out, so the badge shows whatever is behind it.
void explicitBadgeShape(cairo_t* cairo)
{
    roundedRect(cairo, 0, 0, 12, 12, 2);
    cairo_fill(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    // One stem and three bars form the letter. They overlap at the left, which does no harm
    // because one fill covers their union.
    cairo_rectangle(cairo, 4, 2.5, 1.6, 7);
    cairo_rectangle(cairo, 4, 2.5, 4.5, 1.5);
    cairo_rectangle(cairo, 4, 5.3, 4, 1.4);
    cairo_rectangle(cairo, 4, 8, 4.5, 1.5);
    // The clear operator is still set on return, so a caller must draw nothing after this shape.
    cairo_fill(cairo);
}

}

Ref<Image> explicitBadge()
{
    return once({ 12, 12 }, [](cairo_t* cairo) { explicitBadgeShape(cairo); });
}

Ref<Image> explicitBadgeGrey()
{
    return once({ 12, 12 }, [](cairo_t* cairo) {
        // Has to come before the shape, which fills its body with whatever colour is current.
        cairo_set_source_rgba(cairo, 0.56, 0.56, 0.56, 1);
        explicitBadgeShape(cairo);
    });
}

Ref<Image> backChevron()
{
    // The 3-point line adds 1.5 around its points, so the chevron spans 0.5 to 12.5 across and 0.5
    // to 21.5 down, just inside the image.
    return once({ 13, 22 }, [](cairo_t* cairo) { strokeLine(cairo, 3, { { 11, 2 }, { 2, 11 }, { 11, 20 } }); });
}

Ref<Image> musicScrubberThumb()
{
    return once({ 23, 23 }, [](cairo_t* cairo) {
        cairo_set_source_rgba(cairo, 1, 45 / 255.0, 85 / 255.0, 1);
        fillRect(cairo, { 2, 2, 2, 15 });
    });
}

Ref<Image> musicProgressTrack()
{
    return once({ 4, 2 }, [](cairo_t* cairo) {
        cairo_set_source_rgba(cairo, 0, 0, 0, 0.2);
        // Paint covers the whole surface without a path, so the line is exactly as thick as the
        // image is high.
        cairo_paint(cairo);
    });
}

Ref<Image> musicVolumeElapsedTrack()
{
    return once({ 6, 3 }, [](cairo_t* cairo) {
        cairo_set_source_rgba(cairo, 0, 0, 0, 1);
        cairo_paint(cairo);
    });
}

Ref<Image> musicVolumeRemainingTrack()
{
    return once({ 6, 3 }, [](cairo_t* cairo) {
        cairo_set_source_rgba(cairo, 0, 0, 0, 0.2);
        cairo_paint(cairo);
    });
}

Ref<Image> infoGlyph()
{
    return once({ 22, 22 }, [](cairo_t* cairo) {
        cairo_set_line_width(cairo, 1.2);
        cairo_arc(cairo, 11, 11, 9.5, 0, 2 * std::numbers::pi);
        // The stroke also empties the path; otherwise the dot's arc would be joined to the ring by
        // a line.
        cairo_stroke(cairo);
        fillCircle(cairo, { 11, 6.5 }, 1.3);
        fillRect(cairo, { 10, 9, 2, 7.5 });
    });
}

Ref<Image> filledStar()
{
    return once({ 20, 20 }, [](cairo_t* cairo) {
        starPath(cairo);
        cairo_fill(cairo);
    });
}

// An unrated place is a dot.
Ref<Image> emptyStar()
{
    return once({ 20, 20 }, [](cairo_t* cairo) {
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.6);
        // Uses the centre of starPath, so dots and stars line up in a row of ratings.
        fillCircle(cairo, { 10, 10.5 }, 2);
    });
}

Ref<Image> vignette()
{
    return once({ 4, 60 }, [](cairo_t* cairo) {
        cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 60);
        cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
        // Alpha grows evenly from the clear top, reaching 0.175 halfway down at y 30.
        cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.35);
        cairo_set_source(cairo, shade);
        cairo_paint(cairo);
        // The context holds its own reference to the source pattern, so releasing ours here is
        // correct, and skipping it would leak the pattern.
        cairo_pattern_destroy(shade);
    });
}

Ref<Image> wallpaper(Size size)
{
    // Each call draws a new image, since once would go on returning the first size asked for. A
    // caller that needs it repeatedly should keep the result.
    return drawn(size, [size](cairo_t* cairo) {
        double width = size.width;
        double height = size.height;
        // Dusk over water: a deep blue sky warming towards the horizon, a few
        // soft lights, and darker water below.
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, width * 0.25, height);
        // Offsets run along a slightly slanted axis. The brightest stop, at 0.72, is the horizon,
        // and the quick drop to 0.80 begins the water.
        cairo_pattern_add_color_stop_rgb(sky, 0.00, 0.05, 0.09, 0.24);
        cairo_pattern_add_color_stop_rgb(sky, 0.40, 0.17, 0.22, 0.48);
        cairo_pattern_add_color_stop_rgb(sky, 0.62, 0.62, 0.38, 0.52);
        cairo_pattern_add_color_stop_rgb(sky, 0.72, 0.93, 0.58, 0.45);
        cairo_pattern_add_color_stop_rgb(sky, 0.80, 0.28, 0.25, 0.42);
        cairo_pattern_add_color_stop_rgb(sky, 1.00, 0.04, 0.06, 0.16);
        cairo_set_source(cairo, sky);
        cairo_paint(cairo);
        cairo_pattern_destroy(sky);

        // Position is a fraction of the width and height, and radius a fraction of the longer
        // side, so the picture adapts to any shape of screen. At 400 by 800 the first glow sits at
        // (312, 176) with radius 440.
        struct Glow {
            double x, y, radius, red, green, blue, alpha;
        };
        const Glow glows[] = {
            { 0.78, 0.22, 0.55, 0.45, 0.55, 0.95, 0.35 },
            { 0.15, 0.52, 0.45, 0.95, 0.45, 0.60, 0.30 },
            { 0.55, 0.70, 0.35, 1.00, 0.75, 0.45, 0.45 },
            { 0.30, 0.12, 0.30, 0.30, 0.75, 0.85, 0.20 },
        };
        double extent = std::max(width, height);
        for (auto& glow : glows) {
            double x = glow.x * width;
            double y = glow.y * height;
            double radius = glow.radius * extent;
            cairo_pattern_t* light = cairo_pattern_create_radial(x, y, 0, x, y, radius);
            cairo_pattern_add_color_stop_rgba(light, 0, glow.red, glow.green, glow.blue, glow.alpha);
            // Fades to the same colour at zero alpha. Beyond the radius cairo extends this last
            // stop, so painting the whole surface leaves the rest unchanged.
            cairo_pattern_add_color_stop_rgba(light, 1, glow.red, glow.green, glow.blue, 0);
            cairo_set_source(cairo, light);
            cairo_paint(cairo);
            cairo_pattern_destroy(light);
        }
        // Small out-of-focus lights across the horizon.
        const double bokeh[][4] = {
            { 0.12, 0.69, 0.035, 0.35 }, { 0.27, 0.73, 0.05, 0.25 }, { 0.41, 0.68, 0.028, 0.4 },
            { 0.63, 0.74, 0.06, 0.2 }, { 0.74, 0.70, 0.03, 0.35 }, { 0.88, 0.72, 0.045, 0.3 },
            { 0.52, 0.77, 0.02, 0.45 }, { 0.95, 0.66, 0.025, 0.3 },
        };
        // The four numbers are x, y, radius and alpha, scaled like the glows. At 400 by 800 the
        // first light is at (48, 552) with radius 28.
        for (auto& light : bokeh) {
            double x = light[0] * width;
            double y = light[1] * height;
            double radius = light[2] * extent;
            // The inner circle at 60 percent keeps the core even, 16.8 of those 28 points, and
            // only the rim fades, which gives a disc rather than a glow.
            cairo_pattern_t* disc = cairo_pattern_create_radial(x, y, radius * 0.6, x, y, radius);
            cairo_pattern_add_color_stop_rgba(disc, 0, 1, 0.86, 0.7, light[3]);
            cairo_pattern_add_color_stop_rgba(disc, 1, 1, 0.86, 0.7, 0);
            cairo_set_source(cairo, disc);
            cairo_arc(cairo, x, y, radius, 0, 2 * std::numbers::pi);
            cairo_fill(cairo);
            cairo_pattern_destroy(disc);
        }
    });
}

}
