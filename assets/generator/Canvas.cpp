/*
 * Supplies the drawing tools the pictures share: colours, gradients, surfaces, blur, shadows,
 * grain and repeatable random numbers. Callers draw through cairo in points, while the blur and
 * the grain work on the stored bytes in pixels. Those byte loops therefore flush the surface
 * before they read it and mark it dirty afterwards, so that cairo and the memory agree.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace generator {

// Linear in each channel, alpha included, and t is not clamped: 0 gives this colour, 1 the other,
// and values outside that range overshoot.
Rgba Rgba::mixedWith(const Rgba& other, double t) const
{
    return { red + (other.red - red) * t, green + (other.green - green) * t, blue + (other.blue - blue) * t, alpha + (other.alpha - alpha) * t };
}

// Takes the channels from the high byte down: 0xff6b6b gives 1, 0.42 and 0.42. Bits above the
// lowest 24 are ignored.
Rgba hex(unsigned rgb)
{
    return { ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1 };
}

void setSource(cairo_t* cr, const Rgba& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

static void addStop(cairo_pattern_t* pattern, double offset, const Rgba& c)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue, c.alpha);
}

static void setGradient(cairo_t* cr, cairo_pattern_t* gradient, std::initializer_list<GradientStop> stops)
{
    for (auto& stop : stops)
        addStop(gradient, stop.offset, stop.colour);
    // The context takes its own reference here, so the one from creating the pattern can be
    // dropped at once. The stops must be in place before drawing starts.
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);
}

void setLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<GradientStop> stops)
{
    setGradient(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void setRadialGradient(cairo_t* cr, double cx0, double cy0, double radius0, double cx1, double cy1, double radius1, std::initializer_list<GradientStop> stops)
{
    setGradient(cr, cairo_pattern_create_radial(cx0, cy0, radius0, cx1, cy1, radius1), stops);
}

static Surface imageSurface(cairo_format_t format, double width, double height)
{
    // At least one pixel each way, so a tiny or zero size still gives a usable surface; 320 points
    // become 640 pixels.
    int pixelWidth = std::max(1, int(std::lround(width * pixelsPerPoint)));
    int pixelHeight = std::max(1, int(std::lround(height * pixelsPerPoint)));
    Surface surface(cairo_image_surface_create(format, pixelWidth, pixelHeight));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a picture surface");
    // With the device scale set, contexts on this surface draw in points, and painting it onto
    // another surface keeps its size in points.
    cairo_surface_set_device_scale(surface.get(), pixelsPerPoint, pixelsPerPoint);
    return surface;
}

// The context is made from the surface, so the surface must stay declared before it in the class;
// members are built in that order and destroyed in reverse.
Canvas::Canvas(double width, double height)
    : m_width(width)
    , m_height(height)
    , m_surface(imageSurface(CAIRO_FORMAT_ARGB32, width, height))
    , m_context(cairo_create(m_surface.get()))
{
}

void Canvas::writePng(const std::filesystem::path& path) const
{
    cairo_surface_flush(m_surface.get());
    if (cairo_surface_write_to_png(m_surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
}

namespace {

// One box pass over `count` samples `step` bytes apart; outside is zero, so a
// shadow fades out at the picture's edge instead of smearing.
void boxPass(uint8_t* samples, int count, ptrdiff_t step, int radius, std::vector<uint8_t>& scratch)
{
    // The line is copied first because the results overwrite the samples while the window still
    // needs their old values.
    scratch.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[size_t(i)] = samples[i * step];
    // A running sum makes the cost independent of the radius. With samples 0, 90, 0 and radius 1
    // the sum starts at 90 and each output is (90 + 1) / 3 = 30. Half the window is added to round
    // to nearest, and the result cannot pass 255.
    int window = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i <= std::min(radius, count - 1); ++i)
        sum += scratch[size_t(i)];
    for (int i = 0; i < count; ++i) {
        samples[i * step] = uint8_t((sum + window / 2) / window);
        int entering = i + radius + 1;
        int leaving = i - radius;
        if (entering < count)
            sum += scratch[size_t(entering)];
        if (leaving >= 0)
            sum -= scratch[size_t(leaving)];
    }
}

// Blurs every channel of an image surface (A8 or ARGB32) in place.
void blurSurface(cairo_surface_t* surface, double radiusPoints)
{
    // Half the blur in pixels is the radius of one pass, and three passes spread it wider. It
    // never drops below 1, so even a blur of 0 softens a little.
    int radius = std::max(1, int(std::lround(radiusPoints * pixelsPerPoint / 2)));
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
    std::vector<uint8_t> scratch;
    // Rows then columns give a square box at a fraction of the cost. ARGB32 is premultiplied, so
    // blurring its four bytes alike leaves no dark fringe around clear areas.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int c = 0; c < channels; ++c)
                boxPass(data + y * stride + c, width, channels, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c)
                boxPass(data + x * channels + c, height, stride, radius, scratch);
        }
    }
    cairo_surface_mark_dirty(surface);
}

}

void drawShadow(cairo_t* cr, double width, double height, double blur, double dx, double dy, const Rgba& colour, const std::function<void(cairo_t*)>& shape)
{
    // The shape is recorded as coverage alone, so its own colours don't matter, but it has to fill
    // or stroke itself. Whatever falls outside width × height casts no shadow.
    Surface alpha = imageSurface(CAIRO_FORMAT_A8, width, height);
    {
        // The inner scope ends this context before the blur touches the surface's bytes.
        Context shadow(cairo_create(alpha.get()));
        cairo_set_source_rgba(shadow.get(), 0, 0, 0, 1);
        shape(shadow.get());
    }
    blurSurface(alpha.get(), blur);
    cairo_save(cr);
    setSource(cr, colour);
    // The blurred coverage acts as a stencil for the colour; the save and restore around it give
    // the caller's source back.
    cairo_mask_surface(cr, alpha.get(), dx, dy);
    cairo_restore(cr);
}

void blurCanvas(const Canvas& canvas, double radiusPoints)
{
    blurSurface(canvas.surface(), radiusPoints);
}

void addGrain(const Canvas& canvas, double amount, uint32_t seed)
{
    cairo_surface_t* surface = canvas.surface();
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    Random random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = data + y * stride + x * 4;
            // On a little-endian machine the fourth byte of an ARGB32 pixel is alpha. Scaling the
            // change by it leaves clear pixels clear, and using one change for all three colours
            // shifts brightness, not hue.
            int alpha = pixel[3];
            int change = int(std::lround((random.next() * 2 - 1) * amount * alpha));
            // Premultiplied: a colour byte stays within its alpha.
            for (int c = 0; c < 3; ++c)
                pixel[c] = uint8_t(std::clamp(pixel[c] + change, 0, alpha));
        }
    }
    cairo_surface_mark_dirty(surface);
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius)
{
    // A radius above half the shorter side would make the corners overlap; the limit turns such a
    // shape into a pill or a circle.
    radius = std::min({ radius, width / 2, height / 2 });
    // Starts afresh, so no line runs in from an earlier point. Cairo then joins the four arcs with
    // the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

double Random::next()
{
    // splitmix64
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits, as many as a double holds exactly, are divided by 2^53, so the result can
    // be 0 but never 1.
    return double(z >> 11) * (1.0 / 9007199254740992.0);
}

}

namespace generator {

void vignette(cairo_t* cr, double width, double height, double strength)
{
    // Half the diagonal, so full strength falls exactly on the corners: for 320 × 320 it is about
    // 226, and the middle stays clear out to about 102.
    double radius = std::hypot(width, height) / 2;
    cairo_save(cr);
    setRadialGradient(cr, width / 2, height / 2, radius * 0.45, width / 2, height / 2, radius, { { 0, { 0, 0, 0, 0 } }, { 1, { 0, 0, 0, strength } } });
    cairo_paint(cr);
    cairo_restore(cr);
}

void paintCanvas(cairo_t* cr, const Canvas& canvas, double x, double y, cairo_operator_t op, double opacity)
{
    cairo_surface_flush(canvas.surface());
    // Keeps the operator and the source from leaking into the caller's later drawing.
    cairo_save(cr);
    cairo_set_operator(cr, op);
    cairo_set_source_surface(cr, canvas.surface(), x, y);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
}

}
