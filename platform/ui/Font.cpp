#include "platform/ui/Font.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Utf8.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

using namespace MethodBinding;

namespace {

constexpr double defaultPointSize = 17;
constexpr double largestPointSize = 1000;

cairo_font_face_t*& cachedFace(Font::Weight weight)
{
    static cairo_font_face_t* faces[3] = { nullptr, nullptr, nullptr };
    return faces[static_cast<int>(weight)];
}

cairo_font_options_t* unhintedOptions()
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    return options;
}

}

Class* Font::staticClass()
{
    static Class* cls = [] {
        Class* c = Class::define("UIFont", rootClass(), [](Class* cls) { return Id(makeOfClass<Font>(cls, defaultPointSize, false)); });
        c->metaclass()->setMethod("systemFontOfSize:", method<Id(Id, double)>([](Id, double size) { return Id(system(size)); }));
        c->metaclass()->setMethod("boldSystemFontOfSize:", method<Id(Id, double)>([](Id, double size) { return Id(boldSystem(size)); }));
        // The thin faces the system's own screens ask for by name.
        c->metaclass()->setMethod("fontWithName:size:", method<Id(Id, Id, double)>([](Id, Id name, double size) {
            auto family = stringValue(name).value_or("");
            if (family == "HelveticaNeue-UltraLight" || family == "HelveticaNeue-Thin" || family == "HelveticaNeue-Light")
                return Id(lightSystem(size));
            if (family == "HelveticaNeue-Bold" || family == "HelveticaNeue-Medium")
                return Id(boldSystem(size));
            return Id(system(size));
        }));
        c->setMethod("pointSize", getter<&Font::pointSize>());
        c->setMethod("fontWithSize:", method<Id(Id, double)>([](Id self, double size) {
            auto font = cast<Font>(self);
            return font ? Id(font->withSize(size)) : Id();
        }));
        c->setMethod("ascender", getter<&Font::ascender>());
        c->setMethod("descender", method<double(Id)>([](Id self) {
            // The platform reports the descender below the baseline as negative.
            auto font = cast<Font>(self);
            return font ? -font->descender() : 0.0;
        }));
        c->setMethod("lineHeight", getter<&Font::lineHeight>());
        return c;
    }();
    return cls;
}

Font::Font(double pointSize, bool bold)
    : Font(pointSize, bold ? Weight::Bold : Weight::Regular)
{
}

Font::Font(double pointSize, Weight weight)
    : m_pointSize(std::isfinite(pointSize) && pointSize > 0 ? std::min(pointSize, largestPointSize) : defaultPointSize)
    , m_weight(weight)
{
}

Ref<Font> Font::system(double pointSize)
{
    return make<Font>(pointSize, false);
}

Ref<Font> Font::boldSystem(double pointSize)
{
    return make<Font>(pointSize, true);
}

Ref<Font> Font::lightSystem(double pointSize)
{
    return make<Font>(pointSize, Weight::Light);
}

Ref<Font> Font::withSize(double pointSize) const
{
    return make<Font>(pointSize, m_weight);
}

cairo_font_face_t* Font::cairoFontFace() const
{
    cairo_font_face_t*& face = cachedFace(m_weight);
    if (!face) {
        // fontconfig answers the closest face it has, so a missing light
        // face falls back to the regular one.
        const char* family = m_weight == Weight::Light ? "DejaVu Sans Light" : "DejaVu Sans";
        face = cairo_toy_font_face_create(family, CAIRO_FONT_SLANT_NORMAL, m_weight == Weight::Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }
    return face;
}

void Font::releaseCachedFaces()
{
    for (Weight weight : { Weight::Light, Weight::Regular, Weight::Bold }) {
        cairo_font_face_t*& face = cachedFace(weight);
        if (face)
            cairo_font_face_destroy(face);
        face = nullptr;
    }
}

cairo_scaled_font_t* Font::scaledFont() const
{
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, m_pointSize, m_pointSize);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = unhintedOptions();
    cairo_scaled_font_t* font = cairo_scaled_font_create(cairoFontFace(), &size, &identity, options);
    cairo_font_options_destroy(options);
    return font;
}

double Font::ascender() const
{
    cairo_scaled_font_t* font = scaledFont();
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font, &extents);
    cairo_scaled_font_destroy(font);
    return std::isfinite(extents.ascent) ? extents.ascent : 0;
}

double Font::descender() const
{
    cairo_scaled_font_t* font = scaledFont();
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font, &extents);
    cairo_scaled_font_destroy(font);
    return std::isfinite(extents.descent) ? extents.descent : 0;
}

double Font::widthOf(std::string_view text) const
{
    if (text.empty())
        return 0;
    std::string drawable = drawableText(text);
    cairo_scaled_font_t* font = scaledFont();
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font, drawable.c_str(), &extents);
    cairo_scaled_font_destroy(font);
    return std::isfinite(extents.x_advance) ? extents.x_advance : 0;
}

std::string Font::drawableText(std::string_view text)
{
    // A NUL would end the text for cairo; it has no glyph anyway.
    std::string result = Utf8::repaired(text);
    std::erase(result, '\0');
    return result;
}

std::string Font::fittingText(std::string_view text, double width) const
{
    std::string drawable = drawableText(text);
    if (widthOf(drawable) <= width)
        return drawable;
    static constexpr std::string_view ellipsis = "\u2026";
    // Code point boundaries short of the whole text; the widths of the
    // prefixes only grow, so the longest one that fits is found by halving.
    std::vector<size_t> cuts { 0 };
    for (size_t at = Utf8::codePointLength(drawable); at < drawable.size(); at += Utf8::codePointLength(std::string_view(drawable).substr(at)))
        cuts.push_back(at);
    size_t low = 0;
    size_t high = cuts.size() - 1;
    while (low < high) {
        size_t middle = (low + high + 1) / 2;
        if (widthOf(drawable.substr(0, cuts[middle]).append(ellipsis)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    if (low == 0)
        return widthOf(ellipsis) <= width ? std::string(ellipsis) : std::string();
    return drawable.substr(0, cuts[low]).append(ellipsis);
}

std::vector<std::string> Font::wrappedLines(std::string_view text, double width) const
{
    std::vector<std::string> lines;
    std::string current;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        std::string_view word = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (word.empty())
            continue;
        std::string longer = current.empty() ? std::string(word) : current + " " + std::string(word);
        if (!current.empty() && widthOf(longer) > width) {
            lines.push_back(current);
            current = word;
        } else {
            current = std::move(longer);
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

[[maybe_unused]] static Class* const registered = Font::staticClass();

}
