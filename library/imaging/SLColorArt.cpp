/*
 * Picks a background colour and three text colours from an image. _processImage runs _analyzeImage
 * and stores its four answers; the analysis first has _findEdgeColor count the pixels in 4096
 * colour buckets and choose the background from those along the edge, then hands the counts for
 * the whole image to _findTextColors, which needs that background to judge contrast. The threshold
 * member decides which buckets are frequent enough to count and must be set before the analysis.
 * processImage does the same work on a background queue and reports on the main one.
 */
#include "library/imaging/SLColorArt.h"

#include "library/imaging/DarkAddition.h"
#include "library/imaging/ImageScale.h"
#include "library/core/LoadTimeRegistration.h"
#include "platform/foundation/ArrayArgument.h"
#include "platform/graphics/PixelKernels.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/RootClass.h"

#include <algorithm>
#include <memory>

using namespace platform;

namespace tessaline::imaging {

namespace {

// The share of the first edge colour's count that a later one must exceed to take its place.
constexpr double edgeProposalRatio = 0.75;

// A bucket stands for its lower corner, so pure white counts as 15/16.
Ref<Color> bucketColor(unsigned red, unsigned green, unsigned blue)
{
    return Color::rgba(red / 16.0, green / 16.0, blue / 16.0, 1);
}

Ref<Color> fallbackTextColor(bool backgroundIsDark)
{
    return backgroundIsDark ? Color::white() : Color::black();
}

}

// The local static defines the class on the first call, so it is ready even when that call comes
// from the registration at load time.
Class* ColorArt::staticClass()
{
    static Class* cls = Class::define("SLColorArt", rootClass(), [](Class* cls) { return Id(makeOfClass<ColorArt>(cls)); });
    return cls;
}

Ref<ColorArt> ColorArt::make(Ref<Image> image, int64_t threshold)
{
    auto art = platform::make<ColorArt>();
    art->initWithImage(std::move(image), threshold);
    return art;
}

void ColorArt::initWithImage(Ref<Image> image, int64_t threshold)
{
    // Stored ahead of _processImage, because _findEdgeColor reads the threshold from the member
    // and takes no argument for it.
    m_randomColorThreshold = threshold;
    setImage(std::move(image));
    _processImage();
}

// Both the scaling and the analysis run off the main queue; only the completion runs on it. If the
// scaling gives null, the completion still gets an object, with a white background and black text
// colours.
void ColorArt::processImage(Ref<Image> image, Size size, int64_t threshold, Completion onComplete)
{
    dispatch_async(dispatch_get_global_queue(0, 0), [image = std::move(image), size, threshold, onComplete = std::move(onComplete)] {
        auto art = make(scaledToSize(image, size), threshold);
        dispatch_async(dispatch_get_main_queue(), [art = std::move(art), onComplete] {
            if (onComplete)
                onComplete(art);
        });
    });
}

void ColorArt::_processImage()
{
    // _analyzeImage fills in all four keys, with fallbacks where it finds no colour, so each
    // lookup has an entry.
    auto colors = _analyzeImage(m_image);
    m_backgroundColor = cast<Color>(colors->objectForKey(kAnalyzedBackgroundColor));
    m_primaryColor = cast<Color>(colors->objectForKey(kAnalyzedPrimaryColor));
    m_secondaryColor = cast<Color>(colors->objectForKey(kAnalyzedSecondaryColor));
    m_detailColor = cast<Color>(colors->objectForKey(kAnalyzedDetailColor));
}

Ref<Dictionary> ColorArt::_analyzeImage(const Ref<Image>& image) const
{
    std::vector<Ref<CountedColor>> imageColors;
    // Null means that no edge bucket passed the threshold. White then stands in before the
    // darkness is taken, so the text colours are chosen against the background that is stored.
    Ref<Color> background = _findEdgeColor(image, &imageColors);
    if (!background)
        background = Color::white();
    bool backgroundIsDark = pc_isDarkColor(background);

    Ref<Color> primary, secondary, detail;
    _findTextColors(imageColors, &primary, &secondary, &detail, background);
    // A fallback is not compared with the colours already found, so two or all three text colours
    // can be the same black or white.
    if (!primary)
        primary = fallbackTextColor(backgroundIsDark);
    if (!secondary)
        secondary = fallbackTextColor(backgroundIsDark);
    if (!detail)
        detail = fallbackTextColor(backgroundIsDark);

    return Dictionary::make({
        { kAnalyzedBackgroundColor, background },
        { kAnalyzedPrimaryColor, primary },
        { kAnalyzedSecondaryColor, secondary },
        { kAnalyzedDetailColor, detail },
    });
}

Ref<Color> ColorArt::_findEdgeColor(const Ref<Image>& image, std::vector<Ref<CountedColor>>* imageColors) const
{
    std::vector<Ref<CountedColor>> colors;
    std::vector<Ref<CountedColor>> edgeColors;
    // The image drawn at its own pixel size into a buffer without alpha, over
    // the black an opaque buffer starts as, leaves exactly its premultiplied
    // colour bytes: they are counted in place. An image without pixels has no
    // pixel size and gives nothing to count.
    const Bitmap* pixels = image && image->bitmap() ? image->bitmap().get() : nullptr;
    if (pixels && pixels->width() > 0 && pixels->height() > 0) {
        auto counts = std::make_unique<PixelKernels::ColourCounts>();
        PixelKernels::countColours(pixels->data(), pixels->width(), pixels->height(), pixels->stride(), *counts);
        // Unsigned, as the tables are: a negative threshold admits nothing.
        auto threshold = static_cast<uint64_t>(m_randomColorThreshold);
        // The order of the loops settles ties, since the sorts are stable: of two buckets with
        // equal counts, the one with less blue comes first, then less green, then less red.
        for (unsigned blue = 0; blue < 16; ++blue) {
            for (unsigned green = 0; green < 16; ++green) {
                for (unsigned red = 0; red < 16; ++red) {
                    // Four bits a channel, red highest: red 15, green 8, blue 0 is 3840 + 128 + 0
                    // = 3968.
                    size_t index = red * 256 + green * 16 + blue;
                    uint64_t inImage = counts->image[index];
                    uint64_t onEdge = counts->edge[index];
                    if (inImage <= threshold && onEdge <= threshold)
                        continue;
                    auto color = bucketColor(red, green, blue);
                    // Strictly more than the threshold: at 2, a bucket of 2 pixels is dropped and
                    // one of 3 is kept. The two lists are tested apart, so a bucket can be in
                    // either or both.
                    if (inImage > threshold)
                        colors.push_back(CountedColor::make(color, inImage));
                    if (onEdge > threshold)
                        edgeColors.push_back(CountedColor::make(color, onEdge));
                }
            }
        }
    }
    // Handed over before the early return below, so the caller has the image's colours even when
    // the edge gives none. They are still in bucket order; _findTextColors sorts what it keeps.
    if (imageColors)
        *imageColors = std::move(colors);

    // The walk below needs falling counts: the first entry is the measure for the rest, and the
    // first one too small ends the search.
    std::stable_sort(edgeColors.begin(), edgeColors.end(), comesBefore);
    if (edgeColors.empty())
        return nullptr;
    // White or black along the edge gives way to a real colour that is
    // nearly as frequent; the ratio is always taken against the first entry.
    const auto& first = edgeColors.front();
    if (pc_isBlackOrWhite(first->color())) {
        for (size_t i = 1; i < edgeColors.size(); ++i) {
            const auto& next = edgeColors[i];
            // With white first at 200, black at 180 (0.9) is passed over and a red at 151 (0.755)
            // is chosen, while a red at 150 (0.75) ends the search and white stays. The divisor is
            // above zero, as each entry has passed an unsigned threshold.
            if (double(next->count()) / double(first->count()) <= edgeProposalRatio)
                break;
            if (!pc_isBlackOrWhite(next->color()))
                return next->color();
        }
    }
    return first->color();
}

// The three results must come in empty: a slot is written only while it is null, and one that
// finds no match stays null for the caller to fill.
void ColorArt::_findTextColors(const std::vector<Ref<CountedColor>>& imageColors, Ref<Color>* primary, Ref<Color>* secondary, Ref<Color>* detail,
    const Ref<Color>& background) const
{
    bool backgroundIsDark = pc_isDarkColor(background);
    std::vector<Ref<CountedColor>> candidates;
    for (const auto& entry : imageColors) {
        auto color = pc_colorWithMinimumSaturation(entry->color(), 0);
        // Only colours on the other side of the 0.5 luminance line from the background can become
        // text.
        if (pc_isDarkColor(color) != backgroundIsDark)
            candidates.push_back(CountedColor::make(color, entry->count()));
    }
    std::stable_sort(candidates.begin(), candidates.end(), comesBefore);

    // One pass is enough, most frequent first. A colour refused as primary lacks contrast, and one
    // refused as secondary lacks contrast or is too close to the primary; either would be refused
    // for the later slots too.
    for (const auto& candidate : candidates) {
        auto color = candidate->color();
        if (!*primary) {
            // Being on the other side of the line is not enough: a background of luminance 0.5 and
            // a candidate of 0.4375 differ in darkness, yet their ratio is only 0.55 / 0.4875 =
            // 1.13.
            if (pc_isContrastingColor(color, background))
                *primary = color;
        } else if (!*secondary) {
            // Because two greys are never distinct, a grey primary shuts out every other grey from
            // both remaining slots.
            if (pc_isDistinct(*primary, color) && pc_isContrastingColor(color, background))
                *secondary = color;
        } else if (!*detail) {
            if (pc_isDistinct(*secondary, color) && pc_isDistinct(*primary, color) && pc_isContrastingColor(color, background)) {
                *detail = color;
                break;
            }
        } else {
            break;
        }
    }
}

Ref<Image> ColorArt::_scaleImage(const Ref<Image>& image, Size size) const
{
    return scaledToSize(image, size);
}

static void registerColorArt()
{
    using namespace MethodBinding;
    Class* cls = ColorArt::staticClass();
    // initWithImage: is initWithImage:threshold: at the default threshold,
    // which a member pointer does not carry.
    cls->setMethod("initWithImage:", method<Id(Id, Id)>([](Id self, Id image) {
        // A receiver that is no ColorArt gives an empty Id; otherwise the receiver itself is
        // returned, as callers of an initialiser expect.
        auto art = cast<ColorArt>(self);
        if (!art)
            return Id();
        art->initWithImage(cast<Image>(image));
        return self;
    }));
    cls->setMethod("initWithImage:threshold:", initializer<&ColorArt::initWithImage>());
    // processImage is static and has no receiver object, so it goes on the metaclass, where class
    // methods are looked up.
    cls->metaclass()->setMethod("processImage:scaledToSize:threshold:onComplete:", classMethod<&ColorArt::processImage>());
    cls->setMethod("_processImage", command<&ColorArt::_processImage>());
    cls->setMethod("_analyzeImage:", member<&ColorArt::_analyzeImage>());
    cls->setMethod("_findEdgeColor:imageColors:", member<&ColorArt::_findEdgeColor>());
    cls->setMethod("_findTextColors:primaryColor:secondaryColor:detailColor:backgroundColor:", member<&ColorArt::_findTextColors>());
    cls->setMethod("_scaleImage:size:", member<&ColorArt::_scaleImage>());

    cls->setMethod("backgroundColor", getter<&ColorArt::backgroundColor>());
    cls->setMethod("primaryColor", getter<&ColorArt::primaryColor>());
    cls->setMethod("secondaryColor", getter<&ColorArt::secondaryColor>());
    cls->setMethod("detailColor", getter<&ColorArt::detailColor>());
    cls->setMethod("randomColorThreshold", getter<&ColorArt::randomColorThreshold>());
    cls->setMethod("image", getter<&ColorArt::image>());
    cls->setMethod("setBackgroundColor:", setter<&ColorArt::setBackgroundColor>());
    cls->setMethod("setPrimaryColor:", setter<&ColorArt::setPrimaryColor>());
    cls->setMethod("setSecondaryColor:", setter<&ColorArt::setSecondaryColor>());
    cls->setMethod("setDetailColor:", setter<&ColorArt::setDetailColor>());
    cls->setMethod("setRandomColorThreshold:", setter<&ColorArt::setRandomColorThreshold>());
    cls->setMethod("setImage:", setter<&ColorArt::setImage>());
}

// Priority 101 has this built before static objects without a priority. Between files of equal
// priority the order is not fixed, so registerColorArt must not count on another registration
// having run.
__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerColorArt);

}
