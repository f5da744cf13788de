/*
 * Blurs an image, shifts its saturation and tints it, and offers fixed presets of that effect.
 * Every preset ends in applyBlurWithRadius, which checks its input, redraws the receiver at the
 * device scale, has effectLayer build the blurred layer and lets compose merge receiver, layer,
 * mask and tint pixel by pixel. A failure at any stage gives a null image, not a partly applied
 * effect. registerImageEffects puts the functions on the Image class.
 */
#include "library/imaging/ImageEffects.h"

#include "library/imaging/DeviceScale.h"
#include "library/imaging/EffectCompositing.h"
#include "library/imaging/SaturationMatrix.h"
#include "library/core/LoadTimeRegistration.h"
#include "platform/foundation/SystemLog.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/PixelKernels.h"
#include "platform/runtime/Message.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace platform;

namespace tessaline::imaging {

namespace {

constexpr double gaussianFactor = 2.5066282746310002; // √(2π)

void logError(const char* message, const Object& subject)
{
    SystemLog::log(std::string("*** error: ") + message + subject.description());
}

// Three box passes, receiver → output → input → output, then the saturation
// matrix back into the input when there is one: the layer drawn over the
// receiver. The receiver's pixels, already drawn at the device scale, stand
// in for the first input bitmap, which the second pass then overwrites.
std::shared_ptr<const Bitmap> effectLayer(const Bitmap& receiver, double blurRadius, double saturationDeltaFactor, double scale)
{
    auto input = Bitmap::allocate(receiver.width(), receiver.height());
    auto output = Bitmap::allocate(receiver.width(), receiver.height());
    if (!input || !output)
        return nullptr;
    // The same box serves all three passes, and its size is in pixels, which is why the scale goes
    // in with the radius.
    uint32_t box = blurBoxSize(blurRadius, scale);
    // A pass that failed (for want of memory) leaves no layer, as a failed
    // allocation does: the effect then gives nil.
    if (!PixelKernels::boxConvolve(receiver, *output, box) || !PixelKernels::boxConvolve(*output, *input, box)
        || !PixelKernels::boxConvolve(*input, *output, box))
        return nullptr;
    // The third pass ended in output, so without a saturation change that bitmap is the layer and
    // the matrix pass is spared.
    if (std::fabs(saturationDeltaFactor - 1) <= effectEpsilon)
        return output;
    if (!PixelKernels::matrixMultiply(*output, *input, saturationMatrix(saturationDeltaFactor), saturationMatrixDivisor))
        return nullptr;
    return input;
}

Ref<Image> blurPreset(const Ref<Image>& image, double blurRadius, Ref<Color> tintColor, double saturationDeltaFactor)
{
    return applyBlurWithRadius(image, blurRadius, tintColor, saturationDeltaFactor, nullptr);
}

}

// Worked at scale 2: radius 15 gives 30 * 3 * 2.5066 / 4 + 0.5 = 56.9, floored to 56 and made odd
// as 57; radius 20 gives 75.7, floored to 75 and kept. An odd side has a middle pixel, so the box
// lies evenly around the pixel it averages.
uint32_t blurBoxSize(double blurRadius, double scale)
{
    double inputRadius = blurRadius * scale;
    // A box wider than any bitmap is just the mean; the clamp keeps an absurd
    // radius from overflowing the conversion.
    double side = std::floor(inputRadius * 3 * gaussianFactor / 4 + 0.5);
    // NaN has to be caught first, since clamp would let it through to the conversion. A NaN or
    // negative radius ends as a box of 1. The upper bound is odd, so the increment below cannot
    // overflow.
    auto box = std::isnan(side) ? 0u : static_cast<uint32_t>(std::clamp(side, 0.0, 2147483647.0));
    if (box % 2 == 0)
        ++box;
    return box;
}

Ref<Image> applyBlurWithRadius(const Ref<Image>& image, double blurRadius, const Ref<Color>& tintColor, double saturationDeltaFactor, const Ref<Image>& maskImage)
{
    if (!image)
        return nullptr;
    Size size = image->size();
    if (size.width < 1 || size.height < 1) {
        char dimensions[96];
        std::snprintf(dimensions, sizeof dimensions, "invalid size: (%.2f x %.2f). Both dimensions must be >= 1: ", size.width, size.height);
        logError(dimensions, *image);
        return nullptr;
    }
    if (!image->bitmap()) {
        logError("image must be backed by a CGImage: ", *image);
        return nullptr;
    }
    if (maskImage && !maskImage->bitmap()) {
        logError("maskImage must be backed by a CGImage: ", *maskImage);
        return nullptr;
    }

    // The layers are all drawn to the same points and scale because compose walks them with one
    // pixel index; a layer of another size would be read out of step or past its end.
    double scale = deviceScale();
    auto receiver = drawnStretched(*image, size, scale);
    if (!receiver)
        return nullptr;
    std::shared_ptr<const Bitmap> effect;
    std::shared_ptr<const Bitmap> mask;
    // Without a blur both layers stay null: the saturation factor and the mask then have no
    // effect, and only the tint is drawn over the receiver.
    if (blurRadius > effectEpsilon) {
        effect = effectLayer(*receiver, blurRadius, saturationDeltaFactor, scale);
        mask = maskImage ? drawnStretched(*maskImage, size, scale) : nullptr;
        // A mask that was asked for but cannot be drawn fails the whole effect; otherwise the blur
        // would cover the parts it was meant to spare.
        if (!effect || (maskImage && !mask))
            return nullptr;
    }
    // A pattern tint tiles an image, which only the drawing can do.
    bool patternTint = tintColor && tintColor->space() == Color::Space::Pattern;
    // compose gets bare pointers, so the shared pointers above must live until it returns. A
    // pattern tint is held back here and filled in below, over the finished result.
    auto composed = compose({ receiver.get(), effect.get(), mask.get(), patternTint ? nullptr : tintColor.get() });
    if (!composed)
        return nullptr;
    auto result = make<Image>(size, scale, std::move(composed), Image::RenderingMode::Automatic);
    if (!patternTint)
        return result;
    auto context = BitmapContext::create(size, false, scale);
    if (!context)
        return nullptr;
    Rect bounds({ 0, 0 }, size);
    context->drawImage(*result, bounds);
    context->fill(*tintColor, bounds);
    return context->makeImage();
}

Ref<Image> applyLightEffect(const Ref<Image>& image)
{
    return blurPreset(image, 15, Color::grey(1.0, 0.25), 2.0);
}

Ref<Image> applyDarkEffect(const Ref<Image>& image)
{
    return blurPreset(image, 15, Color::grey(0.11, 0.45), 2.5);
}

Ref<Image> applyExtraLightEffect(const Ref<Image>& image)
{
    return blurPreset(image, 20, Color::grey(0.97, 0.82), 1.8);
}

// The colour's own alpha is replaced by tintAlpha, and a colour that reads as white plus alpha is
// rebuilt as a grey. One that neither call can read, such as a pattern, goes on unchanged with its
// own alpha, and a null colour leaves the blur untinted.
Ref<Image> applyTintEffectWithColor(const Ref<Image>& image, const Ref<Color>& color)
{
    constexpr double tintAlpha = 0.6;
    Ref<Color> tint = color;
    double white = 0, red = 0, green = 0, blue = 0, alpha = 0;
    if (color && color->getWhite(white, alpha))
        tint = Color::grey(white, tintAlpha);
    else if (color && color->getRGBA(red, green, blue, alpha))
        tint = Color::rgba(red, green, blue, tintAlpha);
    return blurPreset(image, 10, tint, -1.0);
}

Ref<Image> musicDarkBlurredImage(const Ref<Image>& image)
{
    return applyLightEffect(image);
}

Ref<Image> musicLightBlurredImage(const Ref<Image>& image)
{
    return applyDarkEffect(image);
}

static void registerImageEffects()
{
    Class* cls = Image::staticClass();
    // Wraps a preset that takes just the image, so that the receiver of the message becomes its
    // argument.
    auto preset = [](Ref<Image> (*effect)(const Ref<Image>&)) {
        return method<Id(Id)>([effect](Id self) { return Id(effect(cast<Image>(self))); });
    };
    cls->setMethod("applyBlurWithRadius:tintColor:saturationDeltaFactor:maskImage:",
        method<Id(Id, double, Id, double, Id)>([](Id self, double radius, Id tint, double saturation, Id mask) {
            return Id(applyBlurWithRadius(cast<Image>(self), radius, cast<Color>(tint), saturation, cast<Image>(mask)));
        }));
    cls->setMethod("applyLightEffect", preset(applyLightEffect));
    cls->setMethod("applyDarkEffect", preset(applyDarkEffect));
    cls->setMethod("applyExtraLightEffect", preset(applyExtraLightEffect));
    cls->setMethod("applyTintEffectWithColor:", method<Id(Id, Id)>([](Id self, Id color) {
        return Id(applyTintEffectWithColor(cast<Image>(self), cast<Color>(color)));
    }));
    cls->setMethod("musicDarkBlurredImage", preset(musicDarkBlurredImage));
    cls->setMethod("musicLightBlurredImage", preset(musicLightBlurredImage));
}

__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerImageEffects);

}
