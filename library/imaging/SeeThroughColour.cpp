/*
 * Cuts the part of an image view's picture that lies behind a rectangle and returns it as a
 * pattern colour. The rectangle is given directly or taken from another view's frame, then
 * converted from view points to bitmap pixels for cropBitmap. Both entry points are also
 * registered as class methods of Color.
 */
#include "library/imaging/SeeThroughColour.h"

#include "library/imaging/BitmapCrop.h"
#include "library/core/LoadTimeRegistration.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Message.h"

#include <algorithm>
#include <cmath>

using namespace platform;

namespace tessaline::imaging {

namespace {

Rect frameOf(const Id& view)
{
    return respondsToSelector(view, "frame") ? send<Rect>(view, "frame") : Rect();
}

Ref<Image> imageOf(const Id& view)
{
    return respondsToSelector(view, "image") ? cast<Image>(send<Id>(view, "image")) : nullptr;
}

}

Ref<Color> epicColorFromRect(Rect rect, const Id& imageView)
{
    auto image = imageOf(imageView);
    if (!image || !image->bitmap())
        return Color::clear();
    Size frame = frameOf(imageView).size;
    Size points = image->size();
    double pixelHeight = image->bitmap()->height();
    double longerSide = std::max(frame.width, frame.height);
    // The negated test turns away NaN as well as zero, which would otherwise reach the division
    // below.
    if (!(longerSide > 0))
        return Color::clear();
    // k is bitmap pixels per view point. For a 300 × 300 image in a 200 × 100 frame, k is 1.5 and
    // padY 50, so a 40 × 30 rectangle at (10, 20) is cut at (15, 105) with 60 × 45 pixels.
    double k = pixelHeight / longerSide;
    double padX = std::max(0.0, (frame.height - frame.width) / 2);
    double padY = std::max(0.0, (frame.width - frame.height) / 2);
    Rect source(k * (padX + (points.width - points.height) + rect.x()), k * (padY + rect.y()), k * rect.width(), k * rect.height());
    auto cut = cropBitmap(*image->bitmap(), source);
    if (!cut)
        return Color::clear();
    return Color::pattern(Image::withBitmap(std::move(cut), k));
}

Ref<Color> epicColorFromView(const Id& view, const Id& imageView)
{
    return epicColorFromRect(frameOf(view), imageView);
}

static void registerSeeThroughColour()
{
    // Methods set on the metaclass are answered by the class itself, not by its instances.
    Class* meta = Color::staticClass()->metaclass();
    meta->setMethod("epicColorFromRect:withImageView:", method<Id(Id, Rect, Id)>([](Id, Rect rect, Id imageView) { return Id(epicColorFromRect(rect, imageView)); }));
    meta->setMethod("epicColorFromView:withImageView:", method<Id(Id, Id, Id)>([](Id, Id view, Id imageView) { return Id(epicColorFromView(view, imageView)); }));
}

__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerSeeThroughColour);

}
