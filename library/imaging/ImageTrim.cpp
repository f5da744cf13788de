/*
 * Finds the empty margins of an image and cuts them off. The insets are measured in pixels by one
 * scan over the alpha bytes; the trimming function turns them into a crop rectangle, cuts the
 * bitmap and has scaledToSize bring the cut to its final size. Where nothing can be measured or
 * cut, the image comes back as it was.
 */
#include "library/imaging/ImageTrim.h"

#include "library/imaging/BitmapCrop.h"
#include "library/imaging/ImageScale.h"
#include "library/core/LoadTimeRegistration.h"
#include "platform/runtime/Message.h"

#include <vector>

using namespace platform;

namespace tessaline::imaging {

EdgeInsets transparencyInsetsRequiringFullOpacity(const Ref<Image>& image, bool requiringFullOpacity)
{
    if (!image || !image->bitmap())
        return {};
    // Drawing the image into an alpha-only bitmap of its own pixel size gives
    // exactly its alpha bytes, so they are read in place.
    const Bitmap& bitmap = *image->bitmap();
    uint32_t width = bitmap.width();
    uint32_t height = bitmap.height();
    // One flag for each row and column, set once a counting pixel is met there; they are not
    // tallies.
    std::vector<uint8_t> rowCounts(height, 0);
    std::vector<uint8_t> columnCounts(width, 0);
    bool any = false;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* pixel = bitmap.row(y);
        for (uint32_t x = 0; x < width; ++x, pixel += 4) {
            uint8_t alpha = pixel[3];
            if (requiringFullOpacity ? alpha == 255 : alpha != 0) {
                rowCounts[y] = 1;
                columnCounts[x] = 1;
                any = true;
            }
        }
    }
    // The two searches below have no bounds check and rely on at least one flag being set in each
    // vector.
    if (!any)
        return {};
    auto first = [](const std::vector<uint8_t>& counts) {
        size_t index = 0;
        while (!counts[index])
            ++index;
        return double(index);
    };
    // With 10 columns of which 2 to 6 are flagged, first gives 2; this search stops at index 7 and
    // gives 10 - 7 = 3, which leaves 5 columns.
    auto afterLast = [](const std::vector<uint8_t>& counts) {
        size_t index = counts.size();
        while (!counts[index - 1])
            --index;
        return double(counts.size() - index);
    };
    return { first(rowCounts), first(columnCounts), afterLast(rowCounts), afterLast(columnCounts) };
}

Ref<Image> imageByTrimmingTransparentPixelsRequiringFullOpacity(const Ref<Image>& image, bool requiringFullOpacity)
{
    if (!image)
        return nullptr;
    Size points = image->size();
    if (points.height < 2 || points.width < 2)
        return image;
    EdgeInsets insets = transparencyInsetsRequiringFullOpacity(image, requiringFullOpacity);
    // An image without a bitmap also has zero insets and leaves here, so the bitmap can be
    // dereferenced below.
    if (insets == EdgeInsets {})
        return image;
    double scale = image->scale();
    // The insets are pixels, so the size in points is multiplied by the scale before they are
    // taken off.
    Rect crop(insets.left, insets.top, points.width * scale - (insets.left + insets.right), points.height * scale - (insets.top + insets.bottom));
    auto cut = cropBitmap(*image->bitmap(), crop);
    if (!cut)
        return image;
    auto trimmed = Image::withBitmap(std::move(cut), scale);
    Size size = trimmed->size();
    // The proportions of the cut are kept: 100 x 50 points become 200 x 100, and 50 x 100 become
    // 25 x 50. On a screen of scale 2, scaledToSize also makes any transparency left inside the
    // crop opaque.
    return scaledToSize(trimmed, { size.width * size.width / size.height, size.width });
}

Ref<Image> imageByTrimmingTransparentPixels(const Ref<Image>& image)
{
    return imageByTrimmingTransparentPixelsRequiringFullOpacity(image, false);
}

static void registerImageTrim()
{
    Class* cls = Image::staticClass();
    cls->setMethod("transparencyInsetsRequiringFullOpacity:", method<EdgeInsets(Id, bool)>([](Id self, bool requiringFullOpacity) {
        return transparencyInsetsRequiringFullOpacity(cast<Image>(self), requiringFullOpacity);
    }));
    cls->setMethod("imageByTrimmingTransparentPixels", method<Id(Id)>([](Id self) { return Id(imageByTrimmingTransparentPixels(cast<Image>(self))); }));
    cls->setMethod("imageByTrimmingTransparentPixelsRequiringFullOpacity:", method<Id(Id, bool)>([](Id self, bool requiringFullOpacity) {
        return Id(imageByTrimmingTransparentPixelsRequiringFullOpacity(cast<Image>(self), requiringFullOpacity));
    }));
}

__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerImageTrim);

}
