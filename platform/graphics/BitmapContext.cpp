#include "platform/graphics/BitmapContext.h"

#include "platform/foundation/DeviceDescription.h"
#include "platform/graphics/CairoSurface.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace platform {

namespace {

struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using CairoContext = std::unique_ptr<cairo_t, CairoDeleter>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoDeleter>;
// Masks are shared between the saved states that were made while they held.
using SharedSurface = std::shared_ptr<cairo_surface_t>;

SharedSurface share(CairoSurface surface)
{
    return SharedSurface(surface.release(), cairo_surface_destroy);
}

// A side in pixels: a fraction of a pixel still needs one, but the noise of
// a product of doubles (100.1 × 3) must not add a column.
std::optional<uint32_t> pixelLength(double points, double scale)
{
    double pixels = std::ceil(points * scale - 1e-6);
    if (!std::isfinite(pixels) || pixels < 1 || pixels > double(INT32_MAX))
        return std::nullopt;
    return uint32_t(pixels);
}

double unit(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

// The image's pixels stretched over `rect` (user space, `scale` device pixels
// per point), reduced first when it is much larger than that. The edge
// pixels are padded outwards so that an image that fills the context does
// not fade to transparent along its border under the filter.
CairoPattern stretchedImagePattern(const Bitmap& bitmap, Rect rect, double scale)
{
    Reduction reduction = reductionForDrawing(bitmap, rect.width() * scale, rect.height() * scale);
    CairoSurface surface = cairoSurfaceFromBitmap(bitmap, reduction);
    if (!surface)
        return nullptr;
    CairoPattern pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, bitmap.width() / double(reduction.horizontal) / rect.width(), bitmap.height() / double(reduction.vertical) / rect.height());
    cairo_matrix_translate(&matrix, -rect.x(), -rect.y());
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    return pattern;
}

// Sets the colour as the source; answers the alpha still to be applied
// (pattern colours carry theirs apart from the image), or nothing when the
// colour cannot be drawn.
std::optional<double> setColourSource(cairo_t* cr, const Color& colour)
{
    if (colour.space() != Color::Space::Pattern) {
        double r, g, b, a;
        colour.getRGBA(r, g, b, a);
        cairo_set_source_rgba(cr, unit(r), unit(g), unit(b), unit(a));
        return 1.0;
    }
    const auto& image = colour.patternImage();
    if (!image || !image->bitmap() || image->size().width <= 0 || image->size().height <= 0)
        return std::nullopt;
    const Bitmap& bitmap = *image->bitmap();
    CairoSurface surface = cairoSurfaceFromBitmap(bitmap);
    if (!surface)
        return std::nullopt;
    CairoPattern pattern(cairo_pattern_create_for_surface(surface.get()));
    // Tiles are the image's size in points, laid from the context's origin.
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, bitmap.width() / image->size().width, bitmap.height() / image->size().height);
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, pattern.get());
    return unit(colour.alpha());
}

}

struct BitmapContext::State {
    Size points;
    double scale = 1;
    bool opaque = false;
    uint32_t pixelWidth = 0;
    uint32_t pixelHeight = 0;
    CairoSurface surface;
    CairoContext cr;
    // The product of every mask clip in force, one byte of coverage per
    // device pixel; null when nothing is clipped.
    SharedSurface mask;
    std::vector<SharedSurface> savedMasks;

    // Runs one drawing operation. Under a mask clip it draws into a copy of
    // the bitmap and then blends that copy in by the mask's coverage,
    // result = drawn × m + before × (1 − m), so that the clip is exact for
    // every operator (source-in included) and not only for source-over.
    void draw(const std::function<void(cairo_t*)>& operation)
    {
        cairo_t* c = cr.get();
        if (!mask) {
            cairo_save(c);
            operation(c);
            cairo_restore(c);
            return;
        }
        cairo_push_group_with_content(c, CAIRO_CONTENT_COLOR_ALPHA);
        cairo_save(c);
        cairo_identity_matrix(c);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c, surface.get(), 0, 0);
        cairo_paint(c);
        cairo_restore(c);
        cairo_save(c);
        operation(c);
        cairo_restore(c);
        CairoPattern drawn(cairo_pop_group(c));
        cairo_save(c);
        cairo_identity_matrix(c);
        cairo_set_operator(c, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_rgba(c, 0, 0, 0, 1);
        cairo_mask_surface(c, mask.get(), 0, 0);
        cairo_restore(c);
        cairo_save(c);
        // The group's pattern belongs to the user space it was drawn in: it
        // is set as the source before the mask's device space is.
        cairo_set_source(c, drawn.get());
        cairo_identity_matrix(c);
        cairo_set_operator(c, CAIRO_OPERATOR_ADD);
        cairo_mask_surface(c, mask.get(), 0, 0);
        cairo_restore(c);
    }
};

std::unique_ptr<BitmapContext> BitmapContext::create(Size points, bool opaque, double scale)
{
    if (scale == 0)
        scale = DeviceDescription::current().screenScale;
    if (!std::isfinite(scale) || scale <= 0)
        return nullptr;
    if (!(points.width > 0) || !(points.height > 0))
        return nullptr;
    auto width = pixelLength(points.width, scale);
    auto height = pixelLength(points.height, scale);
    if (!width || !height || uint64_t(*width) * *height > Bitmap::maximumPixels)
        return nullptr;
    // An opaque context has no alpha channel at all (RGB24), as on the
    // device: whatever is drawn, every pixel stays fully opaque. Where nothing
    // is drawn it is black, the zeroed memory cairo starts from.
    cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    CairoSurface surface(cairo_image_surface_create(format, int(*width), int(*height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    CairoContext cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_scale(cr.get(), scale, scale);

    std::unique_ptr<BitmapContext> context(new BitmapContext);
    context->m_state = std::make_unique<State>();
    State& state = *context->m_state;
    state.points = points;
    state.scale = scale;
    state.opaque = opaque;
    state.pixelWidth = *width;
    state.pixelHeight = *height;
    state.surface = std::move(surface);
    state.cr = std::move(cr);
    return context;
}

BitmapContext::~BitmapContext() = default;

Size BitmapContext::size() const { return m_state->points; }
double BitmapContext::scale() const { return m_state->scale; }
bool BitmapContext::isOpaque() const { return m_state->opaque; }

void BitmapContext::drawImage(const Image& image, Rect rect)
{
    if (!image.bitmap() || rect.isEmpty())
        return;
    CairoPattern pattern = stretchedImagePattern(*image.bitmap(), rect, m_state->scale);
    if (!pattern)
        return;
    m_state->draw([&](cairo_t* cr) {
        cairo_set_source(cr, pattern.get());
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_fill(cr);
    });
}

void BitmapContext::fill(const Color& colour, Rect rect, BlendMode mode)
{
    if (rect.isEmpty())
        return;
    m_state->draw([&](cairo_t* cr) {
        auto alpha = setColourSource(cr, colour);
        if (!alpha)
            return;
        // Painting inside a clip of the rectangle keeps CAIRO_OPERATOR_IN,
        // which is unbounded, from clearing the rest of the bitmap.
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_clip(cr);
        cairo_set_operator(cr, mode == BlendMode::SourceIn ? CAIRO_OPERATOR_IN : CAIRO_OPERATOR_OVER);
        cairo_paint_with_alpha(cr, *alpha);
    });
}

void BitmapContext::clipToMask(const Image& mask, Rect rect)
{
    State& state = *m_state;
    CairoSurface coverage(cairo_image_surface_create(CAIRO_FORMAT_A8, int(state.pixelWidth), int(state.pixelHeight)));
    if (cairo_surface_status(coverage.get()) != CAIRO_STATUS_SUCCESS)
        return;
    CairoContext cr(cairo_create(coverage.get()));
    cairo_scale(cr.get(), state.scale, state.scale);
    // Outside the mask's rectangle, and for a mask without pixels, nothing
    // shows: the coverage stays 0 there.
    if (mask.bitmap() && !rect.isEmpty()) {
        if (CairoPattern pattern = stretchedImagePattern(*mask.bitmap(), rect, state.scale)) {
            cairo_set_source(cr.get(), pattern.get());
            cairo_rectangle(cr.get(), rect.x(), rect.y(), rect.width(), rect.height());
            cairo_fill(cr.get());
        }
    }
    if (state.mask) {
        cairo_identity_matrix(cr.get());
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_IN);
        cairo_set_source_surface(cr.get(), state.mask.get(), 0, 0);
        cairo_paint(cr.get());
    }
    cr.reset();
    cairo_surface_flush(coverage.get());
    state.mask = share(std::move(coverage));
}

void BitmapContext::saveState()
{
    m_state->savedMasks.push_back(m_state->mask);
}

void BitmapContext::restoreState()
{
    // A restore without a save has nothing to undo.
    if (m_state->savedMasks.empty())
        return;
    m_state->mask = std::move(m_state->savedMasks.back());
    m_state->savedMasks.pop_back();
}

Ref<Image> BitmapContext::makeImage() const
{
    auto bitmap = bitmapFromCairoSurface(m_state->surface.get());
    if (!bitmap)
        return nullptr;
    return make<Image>(m_state->points, m_state->scale, std::move(bitmap), Image::RenderingMode::Automatic);
}

}
