/*
 * Makes colours in grey, RGB or image-pattern form and exposes them to the runtime as "UIColor".
 * The factories all end in one constructor that fills four components, and a grey repeats its
 * level in the three colour slots, so code reading RGB needs no case for it. Hue and saturation
 * are not stored: hsba converts them to RGB on the way in, and getHSBA works them out again from
 * RGB. The message handlers only forward to the same C++ factories and methods.
 */
#include "platform/graphics/Color.h"

#include "platform/graphics/Image.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

Class* Color::staticClass()
{
    static Class* cls = [] {
        // +alloc must build a C++ Color, or a cast in any instance method
        // would find a plain object.
        Class* c = Class::define("UIColor", rootClass(), [](Class*) { return Id(make<Color>(Space::Grey, 0, 0, 0, 0)); });
        Class* meta = c->metaclass();
        meta->setMethod("colorWithRed:green:blue:alpha:", method<Id(Id, double, double, double, double)>([](Id, double red, double green, double blue, double alpha) {
            return Id(rgba(red, green, blue, alpha));
        }));
        meta->setMethod("colorWithWhite:alpha:", method<Id(Id, double, double)>([](Id, double white, double alpha) { return Id(grey(white, alpha)); }));
        meta->setMethod("whiteColor", method<Id(Id)>([](Id) { return Id(white()); }));
        meta->setMethod("blackColor", method<Id(Id)>([](Id) { return Id(black()); }));
        meta->setMethod("clearColor", method<Id(Id)>([](Id) { return Id(clear()); }));
        // A null result from the cast answers false before the dereference; only the argument is
        // tested, not the receiver.
        c->setMethod("isEqual:", method<bool(Id, Id)>([](Id self, Id other) {
            auto otherColor = cast<Color>(other);
            return otherColor && cast<Color>(self)->isEqual(*otherColor);
        }));
        c->setMethod("colorWithAlphaComponent:", method<Id(Id, double)>([](Id self, double alpha) { return Id(cast<Color>(self)->withAlpha(alpha)); }));
        return c;
    }();
    return cls;
}

// Components are kept as given, without clamping to 0..1, so a caller making a grey must itself
// pass the level three times.
Color::Color(Space space, double red, double green, double blue, double alpha, Ref<Image> pattern)
    : m_space(space)
    , m_components { red, green, blue, alpha }
    , m_pattern(std::move(pattern))
{
}

Ref<Color> Color::rgba(double red, double green, double blue, double alpha)
{
    return make<Color>(Space::RGB, red, green, blue, alpha);
}

Ref<Color> Color::grey(double white, double alpha)
{
    return make<Color>(Space::Grey, white, white, white, alpha);
}

// Saturation and brightness are clamped, alpha is not. For example (0.25, 0.5, 0.8) gives sector
// 1.5, so index 1 and f 0.5, then p 0.4 and q 0.6, and the result is RGB (0.6, 0.8, 0.4).
Ref<Color> Color::hsba(double hue, double saturation, double brightness, double alpha)
{
    // Hue wraps, so 1 is red again like 0.
    double h = hue - std::floor(hue);
    // An infinite or NaN hue leaves NaN here, and converting that to int below would be undefined.
    if (!std::isfinite(h))
        h = 0;
    double s = std::clamp(saturation, 0.0, 1.0);
    double v = std::clamp(brightness, 0.0, 1.0);
    double sector = h * 6;
    // A tiny negative hue such as -1e-20 rounds to exactly 1 when wrapped, giving sector 6; capped
    // at 5 with f 1, it still comes out red.
    int index = std::min(int(sector), 5);
    double f = sector - index;
    double p = v * (1 - s);
    double q = v * (1 - s * f);
    double t = v * (1 - s * (1 - f));
    switch (index) {
    case 0: return rgba(v, t, p, alpha);
    case 1: return rgba(q, v, p, alpha);
    case 2: return rgba(p, v, t, alpha);
    case 3: return rgba(p, q, v, alpha);
    case 4: return rgba(t, p, v, alpha);
    default: return rgba(v, p, q, alpha);
    }
}

Ref<Color> Color::pattern(Ref<Image> image)
{
    if (!image)
        return nullptr;
    return make<Color>(Space::Pattern, 0, 0, 0, 1, std::move(image));
}

Ref<Color> Color::clear() { return grey(0, 0); }
Ref<Color> Color::white() { return grey(1, 1); }
Ref<Color> Color::black() { return grey(0, 1); }

bool Color::getRGBA(double& red, double& green, double& blue, double& alpha) const
{
    // On false the output arguments are left untouched, so callers must test the result or set
    // them beforehand.
    if (m_space == Space::Pattern)
        return false;
    red = m_components[0];
    green = m_components[1];
    blue = m_components[2];
    alpha = m_components[3];
    return true;
}

bool Color::getWhite(double& white, double& alpha) const
{
    // The stored kind decides, not the look: an RGB colour with three equal components is refused.
    if (m_space != Space::Grey)
        return false;
    white = m_components[0];
    alpha = m_components[3];
    return true;
}

// The inverse of hsba: RGB (0.6, 0.8, 0.4) has chroma 0.4, so saturation 0.5, and green is
// largest, so h is 2 - 0.5 = 1.5 and hue 0.25.
bool Color::getHSBA(double& hue, double& saturation, double& brightness, double& alpha) const
{
    double r, g, b;
    if (!getRGBA(r, g, b, alpha))
        return false;
    double maximum = std::max({ r, g, b });
    double minimum = std::min({ r, g, b });
    double chroma = maximum - minimum;
    brightness = maximum;
    saturation = maximum > 0 ? chroma / maximum : 0;
    // Greys have no hue; answering 0 here also avoids dividing by a zero chroma.
    if (chroma <= 0) {
        hue = 0;
        return true;
    }
    double h;
    if (maximum == r)
        h = (g - b) / chroma;
    else if (maximum == g)
        h = 2 + (b - r) / chroma;
    else
        h = 4 + (r - g) / chroma;
    h /= 6;
    // Negative only when red is largest and blue exceeds green: (1, 0, 0.5) gives -1/12, which
    // wraps to 11/12.
    hue = h < 0 ? h + 1 : h;
    return true;
}

Ref<Color> Color::withAlpha(double alpha) const
{
    return make<Color>(m_space, m_components[0], m_components[1], m_components[2], alpha, m_pattern);
}

bool Color::isEqual(const Color& other) const
{
    if (m_space != other.m_space)
        return false;
    // Alpha counts as well as the image, so a pattern given another alpha by withAlpha no longer
    // equals its source.
    if (m_space == Space::Pattern)
        return m_pattern == other.m_pattern && m_components[3] == other.m_components[3];
    // The comparison is exact, with no tolerance for rounding.
    return std::equal(std::begin(m_components), std::end(m_components), std::begin(other.m_components));
}

std::string Color::description() const
{
    char text[160];
    switch (m_space) {
    case Space::Grey:
        std::snprintf(text, sizeof text, "UIDeviceWhiteColorSpace %g %g", m_components[0], m_components[3]);
        return text;
    case Space::RGB:
        std::snprintf(text, sizeof text, "UIDeviceRGBColorSpace %g %g %g %g", m_components[0], m_components[1], m_components[2], m_components[3]);
        return text;
    case Space::Pattern:
        break;
    }
    // Built as a string because an image's description has no length bound known here, unlike the
    // numbers above.
    return "UIPatternColor " + (m_pattern ? m_pattern->description() : std::string("(no image)"));
}

bool colorsEqual(const Ref<Color>& a, const Ref<Color>& b)
{
    // Two null colours are equal; a null and a colour are not.
    if (!a || !b)
        return !a && !b;
    return a->isEqual(*b);
}

// Runs the class set-up during static initialization instead of waiting for the first C++ caller.
[[maybe_unused]] static Class* const registered = Color::staticClass();

}
