/*
 * Turns drawing requests in points into cairo calls on a borrowed context, which must outlive the
 * canvas. Rectangles are checked first, because bad numbers would spoil the path or the matrix; a
 * colour then becomes the context's source and an outline its path. Bitmaps are converted to cairo
 * surfaces once for each reduction and kept in a map shared by image drawing and pattern colours.
 * Clips and translations last until the matching restore or the end of the enclosing group, so
 * callers must nest save, restore and groups properly.
 */
#include "platform/render/Canvas.h"

#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// The comparisons with 0 already reject NaN, zero and negative sides; the finiteness tests are
// still needed for infinite sides and for the origin.
bool isDrawable(Rect rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && rect.width() > 0 && rect.height() > 0
        && std::isfinite(rect.width()) && std::isfinite(rect.height());
}

}

Canvas::Canvas(cairo_t* cairo)
    : m_cairo(cairo)
{
}

void Canvas::save()
{
    cairo_save(m_cairo);
}

void Canvas::restore()
{
    cairo_restore(m_cairo);
}

void Canvas::translate(double x, double y)
{
    cairo_translate(m_cairo, x, y);
}

bool Canvas::transformAboutCentre(const AffineTransform& transform, Size size)
{
    if (transform.isIdentity())
        return true;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
    // Inversion overwrites its argument, so it is tried on a copy and the original is the one
    // applied.
    cairo_matrix_t inverse = matrix;
    // A singular matrix would put the context into an error state for good.
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    // Points pass through these calls last one first: the centre moves to the origin, the
    // transform applies, the centre moves back. For a 100 × 40 box scaled by 2, the corner (0, 0)
    // goes to (-50, -20), then (-100, -40), then (-50, -20), while the centre (50, 20) stays put.
    cairo_translate(m_cairo, size.width / 2, size.height / 2);
    cairo_transform(m_cairo, &matrix);
    cairo_translate(m_cairo, -size.width / 2, -size.height / 2);
    return true;
}

void Canvas::roundedRectPath(Rect rect, double radius)
{
    // Corners can't overlap: a radius of 30 in a 40 × 20 box becomes 10, giving semicircular ends.
    radius = std::min({ radius, rect.width() / 2, rect.height() / 2 });
    if (!(radius > 0)) {
        cairo_rectangle(m_cairo, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    // Without a new sub-path, the first arc would be joined by a line to the current point, which
    // matters when strokeInside puts two outlines into one path.
    cairo_new_sub_path(m_cairo);
    // The arcs go round from the top right corner; cairo joins the end of each to the start of the
    // next, and those joins are the straight sides.
    cairo_arc(m_cairo, rect.maxX() - radius, rect.minY() + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(m_cairo, rect.maxX() - radius, rect.maxY() - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(m_cairo, rect.minX() + radius, rect.maxY() - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(m_cairo, rect.minX() + radius, rect.minY() + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(m_cairo);
}

void Canvas::clipRoundedRect(Rect rect, double radius)
{
    // A rectangle that can't be drawn is replaced but still clipped to; returning early would
    // leave later drawing unclipped.
    if (!isDrawable(rect))
        rect = {};
    roundedRectPath(rect, radius);
    cairo_clip(m_cairo);
}

cairo_surface_t* Canvas::surfaceFor(const Bitmap& bitmap, Reduction reduction)
{
    // The key holds the bitmap's address, so a bitmap must stay alive while the canvas is in use;
    // another at the same address would get the first one's surface. A failed conversion leaves a
    // null entry and is tried again next time.
    auto& surface = m_surfaces[{ &bitmap, reduction.horizontal, reduction.vertical }];
    if (!surface)
        surface = cairoSurfaceFromBitmap(bitmap, reduction);
    return surface.get();
}

bool Canvas::setSource(const Color& color)
{
    double red, green, blue, alpha;
    if (color.getRGBA(red, green, blue, alpha)) {
        cairo_set_source_rgba(m_cairo, red, green, blue, alpha);
        return true;
    }
    const Ref<Image>& image = color.patternImage();
    if (!image || !image->bitmap())
        return false;
    cairo_surface_t* surface = surfaceFor(*image->bitmap());
    if (!surface)
        return false;
    CairoPattern pattern(cairo_pattern_create_for_surface(surface));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to image pixels, not the reverse. At an image scale of 2,
    // point 10 reads pixel 20, so an image 40 pixels wide repeats every 20 points.
    cairo_matrix_init_scale(&matrix, image->scale(), image->scale());
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_set_source(m_cairo, pattern.get());
    return true;
}

void Canvas::fill(Rect rect, double radius, const Color& color)
{
    if (!isDrawable(rect) || !setSource(color))
        return;
    roundedRectPath(rect, radius);
    cairo_fill(m_cairo);
}

void Canvas::strokeInside(Rect rect, double radius, double width, const Color& color)
{
    if (!isDrawable(rect) || !(width > 0) || !setSource(color))
        return;
    roundedRectPath(rect, radius);
    // The ring between the edge and the edge moved in by the width; a border
    // wider than half the box fills it.
    Rect inner(rect.x() + width, rect.y() + width, rect.width() - 2 * width, rect.height() - 2 * width);
    // Taking the width off the radius keeps both curves concentric: radius 10 and width 3 give 7
    // inside, and a width of 10 or more gives square inner corners.
    if (isDrawable(inner))
        roundedRectPath(inner, std::max(0.0, radius - width));
    cairo_save(m_cairo);
    // Both outlines run in the same direction, so cairo's default winding rule would fill the hole
    // too. The save keeps this rule from leaking into later fills; the path isn't part of the
    // saved state and survives it.
    cairo_set_fill_rule(m_cairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

void Canvas::fillLinearGradient(Rect rect, double radius, const std::vector<Ref<Color>>& colors, const std::vector<double>& locations, Point start, Point end)
{
    if (!isDrawable(rect) || colors.empty())
        return;
    // Start and end are fractions of the rectangle: (0, 0) to (1, 1) runs from corner to corner.
    CairoPattern gradient(cairo_pattern_create_linear(rect.x() + start.x * rect.width(), rect.y() + start.y * rect.height(),
        rect.x() + end.x * rect.width(), rect.y() + end.y * rect.height()));
    bool located = locations.size() == colors.size();
    for (size_t i = 0; i < colors.size(); ++i) {
        double red, green, blue, alpha;
        if (!colors[i]->getRGBA(red, green, blue, alpha))
            continue;
        // Locations count only when there is one for each colour; otherwise three colours sit at
        // 0, 0.5 and 1. A single colour is handled apart to avoid dividing 0 by 0. Skipped colours
        // still use up their index, so the others keep their places.
        double offset = located ? locations[i] : colors.size() == 1 ? 0 : double(i) / double(colors.size() - 1);
        cairo_pattern_add_color_stop_rgba(gradient.get(), std::clamp(offset, 0.0, 1.0), red, green, blue, alpha);
    }
    cairo_set_source(m_cairo, gradient.get());
    roundedRectPath(rect, radius);
    cairo_fill(m_cairo);
}

void Canvas::drawImage(const Image& image, Rect rect, const Color* tint)
{
    const auto& bitmap = image.bitmap();
    if (!bitmap || !isDrawable(rect))
        return;
    // The rectangle's sides in device pixels, whatever the transform.
    double acrossX = rect.width(), acrossY = 0, downX = 0, downY = rect.height();
    // Distances ignore translation, and the hypotenuse undoes rotation: a 50 point side turned by
    // 90° at scale 2 becomes (0, 100), which is 100 pixels long.
    cairo_user_to_device_distance(m_cairo, &acrossX, &acrossY);
    cairo_user_to_device_distance(m_cairo, &downX, &downY);
    Reduction reduction = reductionForDrawing(*bitmap, std::hypot(acrossX, acrossY), std::hypot(downX, downY));
    cairo_surface_t* surface = surfaceFor(*bitmap, reduction);
    if (!surface)
        return;
    CairoPattern pattern(cairo_pattern_create_for_surface(surface));
    // Padding instead of transparency past the edge keeps a stretched
    // image's border pixels their own colour.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    cairo_matrix_t matrix;
    // Maps points to pixels of the reduced surface: 400 pixels halved across 100 points is 2
    // pixels a point. The translation added next acts first, bringing the rectangle's corner to
    // pixel 0.
    cairo_matrix_init_scale(&matrix, bitmap->width() / double(reduction.horizontal) / rect.width(), bitmap->height() / double(reduction.vertical) / rect.height());
    cairo_matrix_translate(&matrix, -rect.x(), -rect.y());
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_save(m_cairo);
    // The padded pattern has no end, so without this clip the paint or mask would spread over
    // everything.
    cairo_rectangle(m_cairo, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(m_cairo);
    if (tint) {
        if (setSource(*tint))
            cairo_mask(m_cairo, pattern.get());
    } else {
        cairo_set_source(m_cairo, pattern.get());
        cairo_paint(m_cairo);
    }
    cairo_restore(m_cairo);
}

void Canvas::drawText(std::string_view text, const Font& font, const Color& color, Rect box, long alignment)
{
    if (text.empty() || !isDrawable(box) || !setSource(color))
        return;
    std::string line = font.fittingText(text, box.width());
    if (line.empty())
        return;
    double width = font.widthOf(line);
    double x = box.x();
    if (alignment == 1)
        x += (box.width() - width) / 2;
    else if (alignment == 2)
        x += box.width() - width;
    // In a box 40 high, a line height of 20 and an ascender of 15 put the baseline at 10 + 15 = 25
    // below the top.
    double baseline = box.y() + (box.height() - font.lineHeight()) / 2 + font.ascender();
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, box.x(), box.y(), box.width(), box.height());
    cairo_clip(m_cairo);
    cairo_set_font_face(m_cairo, font.cairoFontFace(line));
    cairo_set_font_size(m_cairo, font.pointSize());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Unhinted metrics keep glyph advances from being rounded to whole device pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(m_cairo, options);
    cairo_font_options_destroy(options);
    cairo_move_to(m_cairo, x, baseline);
    cairo_show_text(m_cairo, line.c_str());
    cairo_restore(m_cairo);
}

void Canvas::beginGroup()
{
    // Pushing a group also saves the context's state and popping restores it, so clips,
    // translations and sources set inside end with the group.
    cairo_push_group(m_cairo);
}

CairoPattern Canvas::endGroup()
{
    return CairoPattern(cairo_pop_group(m_cairo));
}

void Canvas::paint(const CairoPattern& pattern, double alpha)
{
    cairo_set_source(m_cairo, pattern.get());
    cairo_paint_with_alpha(m_cairo, alpha);
}

void Canvas::paintMasked(const CairoPattern& content, const CairoPattern& mask)
{
    cairo_set_source(m_cairo, content.get());
    cairo_mask(m_cairo, mask.get());
}

void Canvas::paintBlend(const CairoPattern& from, const CairoPattern& to, double progress)
{
    // Adding the two weighted looks in a group of their own gives
    // from × (1 − p) + to × p, which then goes over what lies below.
    cairo_push_group(m_cairo);
    cairo_set_source(m_cairo, from.get());
    cairo_paint_with_alpha(m_cairo, 1 - progress);
    // Painting normally would lose coverage: where both looks are opaque, at progress 0.25 it
    // gives 0.25 + 0.75 × 0.75 = 0.81, while adding gives 1. Popping the group brings the former
    // operator back.
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_ADD);
    cairo_set_source(m_cairo, to.get());
    cairo_paint_with_alpha(m_cairo, progress);
    cairo_pop_group_to_source(m_cairo);
    cairo_paint(m_cairo);
}

}
