/*
 * Pairs an optional, shared pixel buffer with a size in points and a scale, and exposes the result
 * to the runtime as "UIImage". Images loaded by message pass through ImageCodec, which hands its
 * decoded bitmap back to withBitmap. Changing the rendering mode makes a new object over the same
 * pixels.
 */
#include "platform/graphics/Image.h"

#include "platform/foundation/Data.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <cmath>
#include <cstdio>

namespace platform {

Class* Image::staticClass()
{
    static Class* cls = [] {
        // A bare allocation gives an empty image at scale 1, so the casts in the instance methods
        // below find a C++ Image.
        Class* c = Class::define("UIImage", rootClass(), [](Class*) { return Id(withoutBitmap({}, 1)); });
        Class* meta = c->metaclass();
        // Both loaders answer a null object for an unusable argument or a failed decode; the
        // reason for the failure is dropped.
        meta->setMethod("imageWithContentsOfFile:", method<Id(Id, Id)>([](Id, Id path) {
            auto text = stringValue(path);
            return text ? Id(ImageCodec::decodeFile(*text).valueOr(nullptr)) : Id();
        }));
        meta->setMethod("imageWithData:", method<Id(Id, Id)>([](Id, Id data) {
            auto bytes = cast<Data>(data);
            return bytes ? Id(ImageCodec::decode(bytes->bytes().data(), bytes->bytes().size()).valueOr(nullptr)) : Id();
        }));
        c->setMethod("size", method<Size(Id)>([](Id self) { return cast<Image>(self)->size(); }));
        c->setMethod("scale", method<double(Id)>([](Id self) { return cast<Image>(self)->scale(); }));
        c->setMethod("renderingMode", method<long(Id)>([](Id self) { return static_cast<long>(cast<Image>(self)->renderingMode()); }));
        c->setMethod("imageWithRenderingMode:", method<Id(Id, long)>([](Id self, long mode) {
            // Only 0 to 2 name a mode; other numbers become Automatic before the cast to the enum.
            if (mode < 0 || mode > static_cast<long>(RenderingMode::AlwaysTemplate))
                mode = static_cast<long>(RenderingMode::Automatic);
            return Id(cast<Image>(self)->withRenderingMode(static_cast<RenderingMode>(mode)));
        }));
        return c;
    }();
    return cls;
}

// A scale that is not a positive finite number would give infinite or
// negative sizes; such images are read at scale 1.
static double usableScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

// The scale is checked here too, which covers withoutBitmap; the size is stored as passed.
Image::Image(Size size, double scale, std::shared_ptr<const Bitmap> bitmap, RenderingMode mode)
    : m_size(size)
    , m_scale(usableScale(scale))
    , m_bitmap(std::move(bitmap))
    , m_renderingMode(mode)
{
}

Ref<Image> Image::withBitmap(std::shared_ptr<const Bitmap> bitmap, double scale)
{
    if (!bitmap)
        return nullptr;
    // Must come before the division, since the constructor corrects only the stored scale. A 200 ×
    // 100 bitmap is 100 × 50 points at scale 2, and 200 × 100 at scale 0, which reads as 1.
    scale = usableScale(scale);
    Size points { bitmap->width() / scale, bitmap->height() / scale };
    return make<Image>(points, scale, std::move(bitmap), RenderingMode::Automatic);
}

Ref<Image> Image::withoutBitmap(Size points, double scale)
{
    return make<Image>(points, scale, nullptr, RenderingMode::Automatic);
}

Ref<Image> Image::withRenderingMode(RenderingMode mode) const
{
    // The size is copied, not derived from the bitmap, so this also works for an image without
    // one.
    return make<Image>(m_size, m_scale, m_bitmap, mode);
}

std::string Image::description() const
{
    char text[160];
    // The address may recur once an image is freed, so the identity is what tells images apart in
    // logged text.
    std::snprintf(text, sizeof text, "<UIImage: %p identity %llu> {%g, %g} @%gx", static_cast<const void*>(this),
        static_cast<unsigned long long>(identity()), m_size.width, m_size.height, m_scale);
    return text;
}

[[maybe_unused]] static Class* const registered = Image::staticClass();

}
