/*
 * Keeps the wallpaper in its own window and makes blurred, tinted copies of it for other views.
 * The controller creates the picture once, and the blur views fetch it from the shared controller
 * when their style is set. A blur goes through a small copy, repeated box passes, a saturation
 * step and a colour wash, and a failure at any checked step gives a null image.
 */
#include "hosts/springboard/Wallpaper.h"

#include "hosts/shared/Glyphs.h"
#include "hosts/shared/HostClass.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/PixelKernels.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/ContentMode.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstring>
#include <map>

using namespace platform;
using namespace platform::MethodBinding;

namespace springboard {

namespace {

// A grey level and its opacity for the wash over the blur, and the saturation factor applied
// before it, where 1 changes nothing.
struct Style {
    double tintWhite;
    double tintAlpha;
    double saturation;
};

Style styleParameters(long style)
{
    switch (style) {
    case 0:
        return { 1, 0.30, 1.5 };
    case 4:
        return { 0.04, 0.48, 1.6 };
    default:
        return { 0.5, 0.35, 1.2 };
    }
}

// Raises colourfulness the way the platform's blurs do, so a blurred
// wallpaper does not go grey.
Outcome<void> saturate(Bitmap& bitmap, double amount)
{
    constexpr double red = 0.2126, green = 0.7152, blue = 0.0722;
    double s = amount;
    double matrix[3][3] = {
        { red + (1 - red) * s, green - green * s, blue - blue * s },
        { red - red * s, green + (1 - green) * s, blue - blue * s },
        { red - red * s, green - green * s, blue + (1 - blue) * s },
    };
    // Fixed point with 256 as 1.0. For an amount of 1.6 the first row is 1.472, -0.429, -0.043,
    // stored as 377, -110, -11, which still adds up to 256. The entries left at zero keep the
    // fourth channel out of the colours.
    std::array<std::array<int16_t, 4>, 4> fixed {};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            fixed[row][column] = int16_t(std::lround(matrix[row][column] * 256));
    }
    fixed[3][3] = 256;
    return PixelKernels::matrixMultiply(bitmap, bitmap, fixed, 256);
}

}

Ref<Image> blurredWallpaperImage(const Image& image, long style)
{
    // Blurred at a quarter of the size: the blur leaves no detail that the
    // smaller copy could not hold, and it is sixteen times less work.
    Size size = image.size();
    // On a screen of scale 2 this is 0.5, so 320 × 568 points become 160 × 284 pixels. The floor
    // keeps a quarter of a pixel per point on a screen of scale 1 or less.
    double scale = std::max(0.25, Screen::main()->scale() / 4);
    auto context = BitmapContext::create(size, true, scale);
    if (!context)
        return nullptr;
    context->drawImage(image, Rect({}, size));
    auto small = context->makeImage();
    if (!small || !small->bitmap())
        return nullptr;
    const Bitmap& drawn = *small->bitmap();
    auto bitmap = Bitmap::allocate(drawn.width(), drawn.height());
    auto scratch = Bitmap::allocate(drawn.width(), drawn.height());
    if (!bitmap || !scratch)
        return nullptr;
    // The blur writes into its bitmap, so it works on a copy and leaves the drawn image alone. The
    // byte count fits because both bitmaps have the same width and height.
    std::memcpy(bitmap->data(), drawn.data(), drawn.byteCount());
    // The box grows with the scale so the blur looks equally wide in points: 5 pixels at 0.5, 3 at
    // 0.25. Setting the lowest bit keeps it odd, so the box has a centre pixel and does not shift
    // the picture.
    uint32_t box = uint32_t(std::max(3.0, std::round(10 * scale))) | 1;
    // Six box passes in all come close to a Gaussian blur. Each round goes to the scratch bitmap
    // and back, so the result ends in bitmap, where the next step expects it.
    for (int pass = 0; pass < 3; ++pass) {
        if (!PixelKernels::boxConvolve(*bitmap, *scratch, box) || !PixelKernels::boxConvolve(*scratch, *bitmap, box))
            return nullptr;
    }
    Style parameters = styleParameters(style);
    if (!saturate(*bitmap, parameters.saturation))
        return nullptr;
    auto tinted = BitmapContext::create(size, true, scale);
    if (!tinted)
        return nullptr;
    tinted->drawImage(*Image::withBitmap(bitmap, scale), Rect({}, size));
    // The wash goes over the saturated blur. In style 4 a white pixel comes out at 0.04 × 0.48 + 1
    // × 0.52, about 0.54; in style 0 a black one rises to 0.30.
    tinted->fill(*Color::grey(parameters.tintWhite, parameters.tintAlpha), Rect({}, size));
    return tinted->makeImage();
}

Class* staticWallpaperViewClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<ImageView>("SBFStaticWallpaperView", ImageView::staticClass());
        return c;
    }();
    return cls;
}

Class* WallpaperController::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<WallpaperController>("SBWallpaperController", rootClass());
        c->metaclass()->setMethod("sharedInstance", method<Id(Id)>([](Id self) { return hosts::sharedInstanceOf(static_cast<Class*>(self.get())); }));
        // The procedural argument is ignored, and anything that is not an Image falls back to the
        // controller's wallpaper.
        c->setMethod("_newWallpaperViewForProcedural:orImage:", method<Id(Id, Id, Id)>([](Id self, Id, Id image) {
            auto controller = cast<WallpaperController>(self);
            if (!controller)
                return Id();
            auto picture = cast<Image>(image);
            Rect bounds = Screen::main()->bounds();
            auto view = cast<ImageView>(send<Id>(send<Id>(staticWallpaperViewClass(), "alloc"), "initWithFrame:", bounds));
            view->setImage(picture ? picture : controller->wallpaperImage());
            view->setContentMode(ContentMode::ScaleAspectFill);
            view->setClipsToBounds(true);
            // Behind the wallpaper the window already shows.
            controller->window()->insertSubviewAtIndex(view, 0);
            return Id(view);
        }));
        c->setMethod("wallpaperImage", getter<&WallpaperController::wallpaperImage>());
        c->setMethod("wallpaperWindow", getter<&WallpaperController::window>());
        return c;
    }();
    return cls;
}

Ref<WallpaperController> WallpaperController::shared()
{
    return cast<WallpaperController>(send<Id>(staticClass(), "sharedInstance"));
}

// The image is made before the body runs, since the view below shows it. The window's class is
// defined here, on first construction.
WallpaperController::WallpaperController()
    : m_image(hosts::Glyphs::wallpaper(Screen::main()->bounds().size))
{
    Rect bounds = Screen::main()->bounds();
    static Class* windowClass = hosts::defineHostClass<Window>("_SBWallpaperWindow", Window::staticClass());
    m_window = cast<Window>(send<Id>(send<Id>(windowClass, "alloc"), "initWithFrame:", bounds));
    auto view = cast<ImageView>(send<Id>(send<Id>(staticWallpaperViewClass(), "alloc"), "initWithFrame:", bounds));
    view->setImage(m_image);
    view->setContentMode(ContentMode::ScaleAspectFill);
    view->setAutoresizingMask(18);
    m_window->addSubview(view);
}

void WallpaperController::show()
{
    m_window->setHidden(false);
}

Class* FakeBlurView::staticClass()
{
    static Class* cls = [] {
        Class* c = hosts::defineHostClass<FakeBlurView>("_SBFakeBlurView", ImageView::staticClass());
        // Blurs anew on every call, without the cache that setStyle keeps. The style comes by
        // pointer, and a null pointer means 4, the dark style.
        c->metaclass()->setMethod("_imageForStyle:withSource:", method<Id(Id, long*, Id)>([](Id, long* style, Id source) {
            auto view = cast<ImageView>(source);
            if (!view || !view->image())
                return Id();
            return Id(blurredWallpaperImage(*view->image(), style ? *style : 4));
        }));
        c->setMethod("style", getter<&FakeBlurView::style>());
        c->setMethod("setStyle:", setter<&FakeBlurView::setStyle>());
        return c;
    }();
    return cls;
}

FakeBlurView::FakeBlurView()
{
    staticClass();
    setContentMode(ContentMode::ScaleAspectFill);
    setClipsToBounds(true);
    // Gives the new view its picture at once, in the default style.
    setStyle(m_style);
}

void FakeBlurView::setStyle(long style)
{
    m_style = style;
    // Blurs of the same wallpaper and style are the same picture: made once.
    static std::map<long, Ref<Image>> blurs;
    // The style alone is enough as a key because the controller never replaces its wallpaper
    // image. A failed blur leaves a null entry, so the next call with that style tries again.
    auto& blur = blurs[style];
    if (!blur) {
        auto wallpaper = WallpaperController::shared()->wallpaperImage();
        blur = wallpaper ? blurredWallpaperImage(*wallpaper, style) : nullptr;
    }
    setImage(blur);
}

}
