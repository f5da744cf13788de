// UIImage(CoreGraphics): an image drawn by a block into a context at the
// main screen's scale.
#include "prefs/colourpicker/PickerClasses.h"

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Message.h"

#include <functional>

using namespace platform;

namespace tessaline::prefs::picker {

namespace {

using Renderer = std::function<void(BitmapContext*, Rect)>;

// Runs a caller's drawing block over a new bitmap context and returns the result as an image. If
// no context can be made, the block is not run and the result is empty; without a block, the
// context is imaged undrawn. The shorter of the two registered methods forwards to the fuller one
// as not opaque.
Id imageWithSize(Id, Size size, bool opaque, Renderer renderer)
{
    // Scale 0: the main screen's.
    auto context = BitmapContext::create(size, opaque, 0);
    if (!context)
        return {};
    if (renderer)
        renderer(context.get(), { 0, 0, size.width, size.height });
    return context->makeImage();
}

}

void defineImageDrawing()
{
    // Methods set on the metaclass are called on the image class itself, so no image is needed
    // first.
    Class* meta = Image::staticClass()->metaclass();
    meta->setMethod("hr_imageWithSize:opaque:renderer:", method(imageWithSize));
    meta->setMethod("hr_imageWithSize:renderer:", method<Id(Id, Size, Renderer)>([](Id self, Size size, Renderer renderer) {
        return send<Id>(self, "hr_imageWithSize:opaque:renderer:", size, false, std::move(renderer));
    }));
}

}
