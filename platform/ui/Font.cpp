#include "platform/ui/Font.h"

#include "platform/foundation/String.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/MethodBinding.h"
#include "platform/ui/Utf8.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace platform {

using namespace MethodBinding;

namespace {

constexpr double defaultPointSize = 17;
// The device's Helvetica Neue stands higher and deeper than the em that
// Nimbus Sans reports (0.729 and 0.271): lines of text take the device's
// height, and the letters sit in them where the device's do.
constexpr double deviceAscender = 0.952;
constexpr double deviceDescender = 0.213;
constexpr double largestPointSize = 1000;

// The installed face of each weight and the Debian package that has it.
struct FaceName {
    const char* family;
    const char* style;
    const char* package;
};

FaceName faceNameOf(Font::Weight weight)
{
    switch (weight) {
    case Font::Weight::Thin:
        return { "Roboto", "Thin", "fonts-roboto-unhinted" };
    case Font::Weight::Light:
        return { "Roboto", "Light", "fonts-roboto-unhinted" };
    case Font::Weight::Bold:
        return { "Nimbus Sans", "Bold", "fonts-urw-base35" };
    case Font::Weight::Regular:
        break;
    }
    return { "Nimbus Sans", "Regular", "fonts-urw-base35" };
}

// Where a face has no glyph for a character of the text (the keyboard's
// delete key, "⌫"), the device draws it from another face of its system
// font's cascade; here the whole text is drawn in DejaVu Sans, which has
// them.
FaceName fallbackNameOf(Font::Weight weight)
{
    return { "DejaVu Sans", weight == Font::Weight::Bold ? "Bold" : "Book", "fonts-dejavu-core" };
}

struct InstalledFace {
    cairo_font_face_t* face = nullptr;
    FcCharSet* characters = nullptr; // owned
};

std::map<std::string, InstalledFace>& cachedFaces()
{
    static auto* faces = new std::map<std::string, InstalledFace>;
    return *faces;
}

bool hasString(FcPattern* pattern, const char* object, std::string_view wanted)
{
    FcChar8* value = nullptr;
    for (int index = 0; FcPatternGetString(pattern, object, index, &value) == FcResultMatch; ++index) {
        if (reinterpret_cast<const char*>(value) == wanted)
            return true;
    }
    return false;
}

// fontconfig answers the closest face it has, whatever was asked for; a
// face of another family would change every measurement and picture
// without a word, so a missing face stops the drawing with its name.
const InstalledFace& installedFace(FaceName name)
{
    InstalledFace& cached = cachedFaces()[std::string(name.family) + " " + name.style];
    if (cached.face)
        return cached;
    FcPattern* wanted = FcPatternCreate();
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.family));
    FcPatternAddString(wanted, FC_STYLE, reinterpret_cast<const FcChar8*>(name.style));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (!found || !hasString(found, FC_FAMILY, name.family) || !hasString(found, FC_STYLE, name.style)) {
        if (found)
            FcPatternDestroy(found);
        throw std::runtime_error(std::string("the type face ") + name.family + " " + name.style + " is not installed (Debian's " + name.package
            + " has it; scripts/setup installs it)");
    }
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(found, FC_CHARSET, 0, &characters) == FcResultMatch)
        cached.characters = FcCharSetCopy(characters);
    cached.face = cairo_ft_font_face_create_for_pattern(found);
    FcPatternDestroy(found);
    return cached;
}

bool hasEveryCharacter(const InstalledFace& face, std::string_view text)
{
    if (!face.characters)
        return false;
    for (size_t at = 0; at < text.size();) {
        FcChar32 character = 0;
        int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(text.data() + at), &character, int(text.size() - at));
        if (length <= 0)
            return true; // not UTF-8: drawn as the face draws it
        if (!FcCharSetHasChar(face.characters, character))
            return false;
        at += size_t(length);
    }
    return true;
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
            if (family == "HelveticaNeue-UltraLight" || family == "HelveticaNeue-Thin")
                return Id(thinSystem(size));
            if (family == "HelveticaNeue-Light")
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

Ref<Font> Font::thinSystem(double pointSize)
{
    return make<Font>(pointSize, Weight::Thin);
}

Ref<Font> Font::lightSystem(double pointSize)
{
    return make<Font>(pointSize, Weight::Light);
}

Ref<Font> Font::withSize(double pointSize) const
{
    return make<Font>(pointSize, m_weight);
}

cairo_font_face_t* Font::cairoFontFace(std::string_view text) const
{
    const InstalledFace& face = installedFace(faceNameOf(m_weight));
    if (hasEveryCharacter(face, text))
        return face.face;
    return installedFace(fallbackNameOf(m_weight)).face;
}

void Font::releaseCachedFaces()
{
    for (auto& [name, face] : cachedFaces()) {
        cairo_font_face_destroy(face.face);
        if (face.characters)
            FcCharSetDestroy(face.characters);
    }
    cachedFaces().clear();
}

cairo_scaled_font_t* Font::scaledFont(std::string_view text) const
{
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, m_pointSize, m_pointSize);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    // The face first: a face that is not installed throws, and the options
    // made before it would be lost.
    cairo_font_face_t* face = cairoFontFace(text);
    cairo_font_options_t* options = unhintedOptions();
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    return font;
}

double Font::ascender() const
{
    return m_pointSize * deviceAscender;
}

double Font::descender() const
{
    return m_pointSize * deviceDescender;
}

double Font::widthOf(std::string_view text) const
{
    if (text.empty())
        return 0;
    std::string drawable = drawableText(text);
    cairo_scaled_font_t* font = scaledFont(drawable);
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
