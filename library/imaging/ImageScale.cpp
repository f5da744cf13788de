#include "library/imaging/ImageScale.h"

#include "library/imaging/DeviceScale.h"
#include "library/core/LoadTimeRegistration.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/PixelKernels.h"
#include "platform/runtime/Message.h"

#include <bit>
#include <cmath>
#include <cstring>

using namespace platform;

namespace tessaline::imaging {

namespace {

// A pixel's word with its alpha byte (the fourth in memory) full.
constexpr uint32_t opaqueAlpha = std::endian::native == std::endian::little ? 0xff000000u : 0xffu;

// A whole number of pixels for `points` at `scale`, or 0.
uint32_t wholePixels(double points, double scale)
{
    double pixels = points * scale;
    if (!(pixels >= 1) || pixels != std::floor(pixels) || pixels > double(UINT32_MAX))
        return 0;
    return uint32_t(pixels);
}

// The drawing of an image that fills a bitmap of whole pixels, done on the
// pixels: a resampling of its bitmap, over black when the bitmap is opaque
// (premultiplied, so the colours stay as they are and the alpha becomes
// full). This is where the artwork backdrop spends its scaling, which the
// general drawing path does far more slowly.
Ref<Image> resampled(const Image& image, Size size, bool opaque, double scale)
{
    uint32_t width = wholePixels(size.width, scale);
    uint32_t height = wholePixels(size.height, scale);
    if (!width || !height || !image.bitmap())
        return nullptr;
    // The resampling writes every pixel; a bitmap it fails to fill is dropped.
    auto bitmap = Bitmap::allocateForOverwrite(width, height);
    if (!bitmap)
        return nullptr;
    if (!PixelKernels::resample(*image.bitmap(), *bitmap))
        return nullptr;
    if (opaque) {
        // A whole pixel at a time (the alpha byte is the fourth), which the
        // compiler does many at once.
        uint8_t* p = bitmap->data();
        for (size_t i = 0; i < bitmap->byteCount(); i += 4) {
            uint32_t pixel;
            std::memcpy(&pixel, p + i, 4);
            pixel |= opaqueAlpha;
            std::memcpy(p + i, &pixel, 4);
        }
    }
    return Image::withBitmap(std::move(bitmap), scale);
}

}

Ref<Image> scaledToSize(const Ref<Image>& image, Size size)
{
    if (!image)
        return nullptr;
    bool retina = deviceScale() == 2.0;
    double scale = retina ? 2.0 : 1.0;
    if (auto fast = resampled(*image, size, retina, scale))
        return fast;
    auto context = BitmapContext::create(size, retina, scale);
    if (!context)
        return nullptr;
    context->drawImage(*image, Rect({ 0, 0 }, size));
    return context->makeImage();
}

static void registerImageScale()
{
    Image::staticClass()->setMethod("scaledToSize:", method<Id(Id, Size)>([](Id self, Size size) { return Id(scaledToSize(cast<Image>(self), size)); }));
}

__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerImageScale);

}
