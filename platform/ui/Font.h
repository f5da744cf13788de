#pragma once

#include "platform/runtime/Object.h"

#include <cairo.h>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "UIFont": the platform's system font at a size in points. Regular and
// bold are Nimbus Sans, whose letters have the widths of the device's
// Helvetica; the thin face of the lock screen's clock and the light one of
// its "slide to unlock" are Roboto Thin and Light, the nearest to the
// device's thin Helvetica that Debian carries; a text with a character
// they lack is drawn in DejaVu Sans. A face that is not installed
// is an error that names it and its package (see installedFace), never a
// silent stand-in. Metrics are unhinted, so text measures the same at every
// scale it is drawn at.
class Font final : public Object {
public:
    static Class* staticClass();
    static Ref<Font> system(double pointSize);
    static Ref<Font> boldSystem(double pointSize);
    static Ref<Font> thinSystem(double pointSize);
    static Ref<Font> lightSystem(double pointSize);

    enum class Weight {
        Thin,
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

    // The device's line metrics (its Helvetica Neue's), whichever face draws.
    double ascender() const;
    double descender() const; // positive, below the baseline
    double lineHeight() const { return ascender() + descender(); }
    // The advance of a line of text; invalid UTF-8 is measured as drawn.
    double widthOf(std::string_view text) const;

    // The face to draw `text` with: the font's family and weight, or the
    // fallback face where that has no glyph for a character of it; owned by
    // the font cache (released by releaseCachedFaces). Throws
    // std::runtime_error naming the face and its package when it is not
    // installed.
    cairo_font_face_t* cairoFontFace(std::string_view text) const;
    static void releaseCachedFaces();

    // The text as cairo can be given it: valid UTF-8 without NULs.
    static std::string drawableText(std::string_view);
    // The drawable text, cut at the end with an ellipsis to fit `width`.
    std::string fittingText(std::string_view, double width) const;
    // The text broken at spaces into lines that each fit `width`, as many
    // as it takes; a word wider than a line stays whole on a line of its own.
    std::vector<std::string> wrappedLines(std::string_view, double width) const;

private:
    cairo_scaled_font_t* scaledFont(std::string_view text) const;

    double m_pointSize;
    Weight m_weight;
};

}
