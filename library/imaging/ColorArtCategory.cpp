/*
 * Scales an image to a size in points and has ColorArt analyse the result. At load this is
 * registered on the Image class under two selectors.
 */
#include "library/imaging/ColorArtCategory.h"

#include "library/imaging/ImageScale.h"
#include "library/core/LoadTimeRegistration.h"
#include "platform/runtime/Message.h"

using namespace platform;

namespace tessaline::imaging {

Ref<ColorArt> colorArt(const Ref<Image>& image, Size size)
{
    // A nil image ends here, before any scaling or analysis.
    if (!image)
        return nullptr;
    return ColorArt::make(scaledToSize(image, size));
}

static void registerColorArtCategory()
{
    Class* cls = Image::staticClass();
    // Without a size argument, colorArtSize applies.
    cls->setMethod("colorArt", method<Id(Id)>([](Id self) { return Id(colorArt(cast<Image>(self))); }));
    cls->setMethod("colorArt:", method<Id(Id, Size)>([](Id self, Size size) { return Id(colorArt(cast<Image>(self), size)); }));
}

__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerColorArtCategory);

}
