/*
 * Draws an image or a plain colour into a bitmap context at the device scale and hands back the
 * result as a new image. The two tints share burnTinted and differ only in the number of passes;
 * the two fills share `filled` and differ in size and opacity. At load the same functions are
 * registered as methods of the Image class, so they can also be reached by selector.
 */
#include "library/imaging/BurnTint.h"

#include "library/imaging/DeviceScale.h"
#include "library/core/LoadTimeRegistration.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/runtime/Message.h"

using namespace platform;

namespace tessaline::imaging {

namespace {

// Twelve passes lift an alpha of 0.1 to about 0.72 and 0.5 to about 0.9998; a fully clear pixel
// stays clear.
constexpr int opacityPasses = 12;

Ref<Image> burnTinted(const Ref<Image>& image, const Ref<Color>& color, int passes)
{
    if (!image)
        return nullptr;
    auto context = BitmapContext::create(image->size(), false, deviceScale());
    if (!context)
        return nullptr;
    Rect bounds({ 0, 0 }, image->size());
    for (int pass = 0; pass < passes; ++pass)
        context->drawImage(*image, bounds);
    // Has to follow the passes: SourceIn replaces what was drawn with the colour, scaled by the
    // alpha the passes built up.
    if (color)
        context->fill(*color, bounds, BitmapContext::BlendMode::SourceIn);
    return context->makeImage();
}

Ref<Image> filled(const Ref<Color>& color, Size size, bool opaque)
{
    auto context = BitmapContext::create(size, opaque, deviceScale());
    if (!context)
        return nullptr;
    if (color)
        context->fill(*color, Rect({ 0, 0 }, size));
    return context->makeImage();
}

}

Ref<Image> imageWithBurnTint(const Ref<Image>& image, const Ref<Color>& color)
{
    return burnTinted(image, color, 1);
}

Ref<Image> opaqueImageWithBurnTint(const Ref<Image>& image, const Ref<Color>& color)
{
    return burnTinted(image, color, opacityPasses);
}

Ref<Image> filledImageWithColor(const Ref<Image>& image, const Ref<Color>& color)
{
    // Not opaque, so a translucent colour stays translucent here.
    return image ? filled(color, image->size(), false) : nullptr;
}

Ref<Image> filledImageWithColor(const Ref<Color>& color, Size size)
{
    return filled(color, size, true);
}

static void registerBurnTint()
{
    Class* cls = Image::staticClass();
    cls->setMethod("imageWithBurnTint:", method<Id(Id, Id)>([](Id self, Id color) { return Id(imageWithBurnTint(cast<Image>(self), cast<Color>(color))); }));
    cls->setMethod("opaqueImageWithBurnTint:", method<Id(Id, Id)>([](Id self, Id color) {
        return Id(opaqueImageWithBurnTint(cast<Image>(self), cast<Color>(color)));
    }));
    cls->setMethod("filledImageWithColor:", method<Id(Id, Id)>([](Id self, Id color) { return Id(filledImageWithColor(cast<Image>(self), cast<Color>(color))); }));
    // Set on the metaclass, which makes it a class method; the receiver is ignored.
    cls->metaclass()->setMethod("filledImageWithColor:andSize:", method<Id(Id, Id, Size)>([](Id, Id color, Size size) {
        return Id(filledImageWithColor(cast<Color>(color), size));
    }));
}

__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerBurnTint);

}
