// Draws the settings pane's images into its bundle folder: the share
// button's heart and the root page's banners, each at one and two pixels
// per point ("name.png", "name@2x.png").
//   tessaline-pane-images OUTPUT_FOLDER
#include "assets/generator/Canvas.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>

namespace fs = std::filesystem;
using namespace generator;

namespace {

void heart(cairo_t* cr, double width, double height)
{
    // Two lobes and a point, drawn as one path so the template image is one shape.
    double w = width, h = height;
    cairo_move_to(cr, w / 2, h * 0.95);
    cairo_curve_to(cr, w * 0.1, h * 0.62, w * 0.0, h * 0.38, w * 0.08, h * 0.22);
    cairo_curve_to(cr, w * 0.2, h * 0.0, w * 0.45, h * 0.05, w / 2, h * 0.25);
    cairo_curve_to(cr, w * 0.55, h * 0.05, w * 0.8, h * 0.0, w * 0.92, h * 0.22);
    cairo_curve_to(cr, w * 1.0, h * 0.38, w * 0.9, h * 0.62, w / 2, h * 0.95);
    cairo_close_path(cr);
    setSource(cr, hex(0x34aadc));
    cairo_fill(cr);
}

void banner(cairo_t* cr, double width, double height)
{
    setLinearGradient(cr, 0, 0, width, height, { { 0, hex(0x1b3a5c) }, { 0.55, hex(0x34aadc) }, { 1, hex(0x7fd6f0) } });
    cairo_paint(cr);
    // The cover motif: a record behind a square artwork.
    double size = height * 0.62, top = (height - size) / 2, left = height * 0.3;
    setSource(cr, hex(0x0d1b2a).withAlpha(0.85));
    cairo_arc(cr, left + size * 0.95, height / 2, size * 0.48, 0, 2 * M_PI);
    cairo_fill(cr);
    setSource(cr, hex(0x7fd6f0).withAlpha(0.6));
    cairo_arc(cr, left + size * 0.95, height / 2, size * 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
    setLinearGradient(cr, left, top, left + size, top + size, { { 0, hex(0xffd37a) }, { 1, hex(0xf0566b) } });
    roundedRectangle(cr, left, top, size, size, 4);
    cairo_fill(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, height * 0.32);
    setSource(cr, hex(0xffffff));
    cairo_move_to(cr, left + size * 1.6, height * 0.55);
    cairo_show_text(cr, "Tessaline");
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, height * 0.13);
    setSource(cr, hex(0xffffff).withAlpha(0.85));
    cairo_move_to(cr, left + size * 1.62, height * 0.74);
    cairo_show_text(cr, "themed covers for music");
}

void write(const fs::path& folder, const char* name, double width, double height, const std::function<void(cairo_t*, double, double)>& draw)
{
    for (int scale : { 1, 2 }) {
        Canvas canvas(width * scale / pixelsPerPoint, height * scale / pixelsPerPoint);
        cairo_t* cr = canvas.context();
        // The canvas draws in points at two pixels per point; a 1x picture is
        // a canvas of half the size.
        cairo_save(cr);
        cairo_scale(cr, scale / pixelsPerPoint, scale / pixelsPerPoint);
        draw(cr, width, height);
        cairo_restore(cr);
        canvas.writePng(folder / (std::string(name) + (scale == 2 ? "@2x.png" : ".png")));
    }
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        fs::path folder = argv[1];
        fs::create_directories(folder);
        write(folder, "heart", 22, 20, heart);
        write(folder, "banner_iphone", 320, 100, banner);
        write(folder, "banner_ipad", 704, 100, banner);
        // The banner's text loads fonts; their caches are given back so that
        // a leak-checking build sees only what this program itself keeps.
        cairo_debug_reset_static_data();
        FcFini();
    } catch (const std::exception& error) {
        std::cerr << argv[0] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
