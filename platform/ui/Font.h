#pragma once

#include "platform/runtime/Object.h"

#include <cairo.h>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "UIFont": the platform's system font, DejaVu Sans (light, regular or
// bold), at a size in points. The light face is DejaVu Sans ExtraLight, the
// thin face of the lock screen's clock; where it is not installed the
// regular face stands in. Metrics are unhinted, so text measures the same at every
// scale it is drawn at.
class Font final : public Object {
public:
    static Class* staticClass();
    static Ref<Font> system(double pointSize);
    static Ref<Font> boldSystem(double pointSize);
    static Ref<Font> lightSystem(double pointSize);

    enum class Weight {
        Light,
        Regular,
        Bold,
    };

private:
    friend class Construction;
    // Sizes that are not positive and finite read as 17; sizes are at most 1000.
    Font(double pointSize, bool bold);
    Font(double pointSize, Weight);

public:
    double pointSize() const { return m_pointSize; }
    bool isBold() const { return m_weight == Weight::Bold; }
    Weight weight() const { return m_weight; }
    Ref<Font> withSize(double pointSize) const;

    double ascender() const;
    double descender() const; // positive, below the baseline
    double lineHeight() const { return ascender() + descender(); }
    // The advance of a line of text; invalid UTF-8 is measured as drawn.
    double widthOf(std::string_view text) const;

    // The face to draw with: the font's family and weight, owned by the font
    // cache (released by releaseCachedFaces).
    cairo_font_face_t* cairoFontFace() const;
    static void releaseCachedFaces();

    // The text as cairo can be given it: valid UTF-8 without NULs.
    static std::string drawableText(std::string_view);
    // The drawable text, cut at the end with an ellipsis to fit `width`.
    std::string fittingText(std::string_view, double width) const;
    // The text broken at spaces into lines that each fit `width`, as many
    // as it takes; a word wider than a line stays whole on a line of its own.
    std::vector<std::string> wrappedLines(std::string_view, double width) const;

private:
    cairo_scaled_font_t* scaledFont() const;

    double m_pointSize;
    Weight m_weight;
};

}
