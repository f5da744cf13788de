/*
 * Judges colours by their RGB components: dark or light, near black or white, clearly different,
 * readable against one another. componentsOf is the one way in, and the tests work on the plain
 * doubles it gives, so a colour it cannot read passes through them as transparent black. No state
 * is kept, and registerDarkAddition puts the tests on the Color class as methods.
 */
#include "library/imaging/DarkAddition.h"

#include "library/core/LoadTimeRegistration.h"
#include "platform/runtime/Message.h"

#include <cmath>

using namespace platform;

namespace tessaline::imaging {

namespace {

struct Components {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

Components componentsOf(const Color& color)
{
    Components c;
    if (!color.getRGBA(c.red, c.green, c.blue, c.alpha))
        return {};
    return c;
}

double luminanceOf(const Components& c)
{
    return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue;
}

bool isGrey(const Components& c)
{
    return std::fabs(c.red - c.green) < 0.03 && std::fabs(c.red - c.blue) < 0.03;
}

}

double luminance(const Color& color)
{
    return luminanceOf(componentsOf(color));
}

bool pc_isDarkColor(const Ref<Color>& color)
{
    return color && luminance(*color) < 0.5;
}

bool pc_isBlackOrWhite(const Ref<Color>& color)
{
    if (!color)
        return false;
    auto c = componentsOf(*color);
    // On the sixteenths that bucket colours use, 15/16 = 0.9375 counts as white and 14/16 = 0.875
    // does not; 1/16 = 0.0625 still counts as black, 2/16 = 0.125 no longer.
    bool white = c.red > 0.91 && c.green > 0.91 && c.blue > 0.91;
    bool black = c.red < 0.09 && c.green < 0.09 && c.blue < 0.09;
    return white || black;
}

bool pc_isDistinct(const Ref<Color>& color, const Ref<Color>& other)
{
    if (!color)
        return false;
    auto a = componentsOf(*color);
    auto b = other ? componentsOf(*other) : Components {};
    constexpr double threshold = 0.4;
    bool apart = std::fabs(a.red - b.red) > threshold || std::fabs(a.green - b.green) > threshold
        || std::fabs(a.blue - b.blue) > threshold || std::fabs(a.alpha - b.alpha) > threshold;
    if (!apart)
        return false;
    // Two greys are never distinct, however far apart: white against black differs by 1 in three
    // channels and still gives false.
    return !(isGrey(a) && isGrey(b));
}

bool pc_isContrastingColor(const Ref<Color>& color, const Ref<Color>& other)
{
    if (!color || !other)
        return true;
    double la = luminance(*color);
    double lb = luminance(*other);
    // The 0.05 keeps the divisor above zero for black. Luminances 0.9375 and 0.5 give 0.9875 /
    // 0.55 = 1.795, too little; 0.9375 and 0.4375 give 2.03, enough.
    double ratio = la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
    return ratio > 1.8;
}

Ref<Color> pc_colorWithMinimumSaturation(const Ref<Color>& color, double)
{
    return color;
}

static void registerDarkAddition()
{
    Class* cls = Color::staticClass();
    cls->setMethod("pc_isDarkColor", method<bool(Id)>([](Id self) { return pc_isDarkColor(cast<Color>(self)); }));
    cls->setMethod("pc_isBlackOrWhite", method<bool(Id)>([](Id self) { return pc_isBlackOrWhite(cast<Color>(self)); }));
    cls->setMethod("pc_isDistinct:", method<bool(Id, Id)>([](Id self, Id other) { return pc_isDistinct(cast<Color>(self), cast<Color>(other)); }));
    cls->setMethod("pc_isContrastingColor:", method<bool(Id, Id)>([](Id self, Id other) { return pc_isContrastingColor(cast<Color>(self), cast<Color>(other)); }));
    cls->setMethod("pc_colorWithMinimumSaturation:", method<Id(Id, double)>([](Id self, double minimum) {
        return Id(pc_colorWithMinimumSaturation(cast<Color>(self), minimum));
    }));
}

__attribute__((init_priority(101))) static const core::LoadTimeRegistration registration(&registerDarkAddition);

}
