#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>

namespace generator {

// Every picture is drawn in points and stored at two pixels per point, so it
// stays sharp on the scale-2 screens it is shown on.
constexpr double pixelsPerPoint = 2;

struct Rgba {
    double red, green, blue, alpha = 1;
    Rgba withAlpha(double a) const { return { red, green, blue, a }; }
    Rgba mixedWith(const Rgba& other, double t) const;
};
// "#rrggbb", opaque.
Rgba hex(unsigned rgb);

void setSource(cairo_t*, const Rgba&);
struct GradientStop {
    double offset;
    Rgba colour;
};
// Makes a gradient the context's source (the context keeps the pattern).
void setLinearGradient(cairo_t*, double x0, double y0, double x1, double y1, std::initializer_list<GradientStop>);
void setRadialGradient(cairo_t*, double cx0, double cy0, double radius0, double cx1, double cy1, double radius1, std::initializer_list<GradientStop>);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// A transparent ARGB32 picture of a size in points, with a context that draws
// in points.
class Canvas {
public:
    Canvas(double width, double height);

    cairo_t* context() const { return m_context.get(); }
    cairo_surface_t* surface() const { return m_surface.get(); }
    double width() const { return m_width; }
    double height() const { return m_height; }

    // Throws when the file cannot be written.
    void writePng(const std::filesystem::path&) const;

private:
    double m_width;
    double m_height;
    Surface m_surface;
    Context m_context;
};

// A soft shadow of whatever `shape` fills, blurred by about `blur` points and
// moved by (dx, dy), painted in `colour` under what is drawn next.
void drawShadow(cairo_t*, double width, double height, double blur, double dx, double dy, const Rgba& colour, const std::function<void(cairo_t*)>& shape);

// Blurs a whole canvas in place (three box passes, close to a Gaussian).
void blurCanvas(const Canvas&, double radiusPoints);

// Film grain: each pixel's colour moves by up to ±amount (0..1), the same on
// every run for the same seed.
void addGrain(const Canvas&, double amount, uint32_t seed);

void roundedRectangle(cairo_t*, double x, double y, double width, double height, double radius);

// A deterministic source of numbers, so the demo content is the same on
// every build.
class Random {
public:
    explicit Random(uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }
    // In [0, 1).
    double next();
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    uint64_t m_state;
};

}

namespace generator {

// Darkens the corners: a radial falloff to `strength` black at the corners.
void vignette(cairo_t*, double width, double height, double strength);

// Paints one canvas onto a context at (x, y) with an operator and opacity.
void paintCanvas(cairo_t*, const Canvas&, double x, double y, cairo_operator_t = CAIRO_OPERATOR_OVER, double opacity = 1);

}
