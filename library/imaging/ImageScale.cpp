#include "library/imaging/ImageScale.h"

#include "library/imaging/DeviceScale.h"
#include "library/startup/LoadTimeRegistration.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/runtime/Message.h"

using namespace platform;

namespace tessaline::imaging {

Ref<Image> scaledToSize(const Ref<Image>& image, Size size)
{
    if (!image)
        return nullptr;
    bool retina = deviceScale() == 2.0;
    auto context = BitmapContext::create(size, retina, retina ? 2.0 : 1.0);
    if (!context)
        return nullptr;
    context->drawImage(*image, Rect({ 0, 0 }, size));
    return context->makeImage();
}

static void registerImageScale()
{
    Image::staticClass()->setMethod("scaledToSize:", method<Id(Id, Size)>([](Id self, Size size) { return Id(scaledToSize(cast<Image>(self), size)); }));
}

__attribute__((init_priority(101))) static const startup::LoadTimeRegistration registration(&registerImageScale);

}
