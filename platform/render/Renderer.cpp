/*
 * Produces pictures of one view or of the whole screen, and writes them out as PNG. Both renders
 * lay out first, then fix a presentation at the requested time, and share one helper that makes
 * the surface, scales it to points and turns the result into an image. Failure to make a picture
 * comes back as a null image, which writePNG accepts and reports.
 */
#include "platform/render/Renderer.h"

#include "platform/foundation/FileManager.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/render/Canvas.h"
#include "platform/render/Compositor.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <fontconfig/fontconfig.h>

namespace platform::Renderer {

namespace {

struct CairoDeleter {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

double scaleOf(const Options& options)
{
    double scale = options.scale.value_or(Screen::main()->scale());
    // A scale that is zero, negative or not finite falls back to 1.
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// Draws with `draw` onto a transparent (or `background`) surface of `size`
// points at `scale`; none when the surface would be empty or too large.
template<typename Draw>
Ref<Image> drawImage(Size size, double scale, const Ref<Color>& background, const Draw& draw)
{
    // Rounding up keeps a partly covered last pixel: 10.5 points at scale 3 is 31.5, so 32 pixels.
    double width = std::ceil(size.width * scale);
    double height = std::ceil(size.height * scale);
    // The negated test also catches NaN. Limits are checked as doubles, before the casts to int
    // below could overflow.
    if (!(width >= 1 && height >= 1) || width * height > double(Bitmap::maximumPixels))
        return nullptr;
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    {
        // The inner scope destroys the canvas, with its cached surfaces, and then the context
        // before the pixels are read.
        std::unique_ptr<cairo_t, CairoDeleter> cairo(cairo_create(surface.get()));
        cairo_scale(cairo.get(), scale, scale);
        Canvas canvas(cairo.get());
        if (background)
            canvas.fill(Rect({}, size), 0, *background);
        draw(canvas);
    }
    auto bitmap = bitmapFromCairoSurface(surface.get());
    return bitmap ? Image::withBitmap(std::move(bitmap), scale) : nullptr;
}

}

Ref<Image> render(View& view, const Options& options)
{
    // Layout can run overrides that drop the last other reference to the view, so one is held
    // until drawing is done.
    auto protect = Ref<View>::retain(&view);
    view.layoutIfNeeded();
    Presentation presentation(options.time.value_or(RunLoop::main().now()));
    return drawImage(presentation.frame(view).size, scaleOf(options), nullptr, [&](Canvas& canvas) {
        Compositor(canvas, presentation).drawRoot(view);
    });
}

Ref<Image> renderScreen(const Options& options)
{
    auto layers = Application::shared()->screenLayers();
    // All layers are laid out before the presentation is made, so that no layout runs between
    // drawing one and the next.
    for (auto& layer : layers)
        layer->layoutIfNeeded();
    Presentation presentation(options.time.value_or(RunLoop::main().now()));
    return drawImage(options.screenSize.value_or(Screen::main()->bounds().size), scaleOf(options), Color::black(), [&](Canvas& canvas) {
        Compositor compositor(canvas, presentation);
        for (auto& layer : layers)
            compositor.drawView(*layer);
    });
}

Outcome<void> writePNG(const Image* image, const std::filesystem::path& path)
{
    if (!image)
        return failure("there is no picture");
    auto encoded = ImageCodec::encodePNG(*image);
    if (!encoded)
        return failure("the picture could not be encoded");
    return FileManager::writeHostFileAtomically(path, encoded->data(), encoded->size());
}

void releaseResources()
{
    // The order matters: cairo's static data may be reset only once no cairo objects remain, so
    // the cached faces go first, and fontconfig is shut down last.
    Font::releaseCachedFaces();
    cairo_debug_reset_static_data();
    FcFini();
}

}
