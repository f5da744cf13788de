#pragma once

#include "library/imaging/CountedColor.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tessaline::imaging {

// The keys of _analyzeImage:'s result.
inline constexpr const char* kAnalyzedBackgroundColor = "kAnalyzedBackgroundColor";
inline constexpr const char* kAnalyzedPrimaryColor = "kAnalyzedPrimaryColor";
inline constexpr const char* kAnalyzedSecondaryColor = "kAnalyzedSecondaryColor";
inline constexpr const char* kAnalyzedDetailColor = "kAnalyzedDetailColor";

// "SLColorArt": one analysis of one image. The initialiser analyses at once,
// at the image's own pixel size; afterwards the four colours are never nil.
class ColorArt final : public platform::Object {
public:
    static constexpr int64_t defaultThreshold = 2;
    using Completion = std::function<void(platform::Ref<ColorArt>)>;

    static platform::Class* staticClass();
    // alloc, then initWithImage:threshold:.
    static platform::Ref<ColorArt> make(platform::Ref<platform::Image>, int64_t threshold = defaultThreshold);

    // initWithImage: / initWithImage:threshold:
    void initWithImage(platform::Ref<platform::Image>, int64_t threshold = defaultThreshold);
    // +processImage:scaledToSize:threshold:onComplete: returns at once; the
    // scaling and analysis run on the global queue and the completion on the
    // main queue.
    static void processImage(platform::Ref<platform::Image>, platform::Size, int64_t threshold, Completion onComplete);

    void _processImage();
    platform::Ref<platform::Dictionary> _analyzeImage(const platform::Ref<platform::Image>&) const;
    // The dominant colour of the left-most pixel column, or nil; `imageColors`
    // receives every bucket of the whole image above the threshold, in
    // blue-major order, unsorted.
    platform::Ref<platform::Color> _findEdgeColor(const platform::Ref<platform::Image>&, std::vector<platform::Ref<CountedColor>>* imageColors) const;
    // Fills the slots that are still nil; a filled slot counts as taken.
    void _findTextColors(const std::vector<platform::Ref<CountedColor>>& imageColors, platform::Ref<platform::Color>* primary,
        platform::Ref<platform::Color>* secondary, platform::Ref<platform::Color>* detail, const platform::Ref<platform::Color>& background) const;
    platform::Ref<platform::Image> _scaleImage(const platform::Ref<platform::Image>&, platform::Size) const;

    const platform::Ref<platform::Color>& backgroundColor() const { return m_backgroundColor; }
    const platform::Ref<platform::Color>& primaryColor() const { return m_primaryColor; }
    const platform::Ref<platform::Color>& secondaryColor() const { return m_secondaryColor; }
    const platform::Ref<platform::Color>& detailColor() const { return m_detailColor; }
    int64_t randomColorThreshold() const { return m_randomColorThreshold; }
    const platform::Ref<platform::Image>& image() const { return m_image; }

    void setBackgroundColor(platform::Ref<platform::Color> color) { m_backgroundColor = std::move(color); }
    void setPrimaryColor(platform::Ref<platform::Color> color) { m_primaryColor = std::move(color); }
    void setSecondaryColor(platform::Ref<platform::Color> color) { m_secondaryColor = std::move(color); }
    void setDetailColor(platform::Ref<platform::Color> color) { m_detailColor = std::move(color); }
    void setRandomColorThreshold(int64_t threshold) { m_randomColorThreshold = threshold; }
    // Images are immutable, so the copy the property makes is the image itself.
    void setImage(platform::Ref<platform::Image> image) { m_image = std::move(image); }

private:
    friend class platform::Construction;
    ColorArt() = default;

    platform::Ref<platform::Color> m_backgroundColor;
    platform::Ref<platform::Color> m_primaryColor;
    platform::Ref<platform::Color> m_secondaryColor;
    platform::Ref<platform::Color> m_detailColor;
    int64_t m_randomColorThreshold = defaultThreshold;
    platform::Ref<platform::Image> m_image;
};

}
