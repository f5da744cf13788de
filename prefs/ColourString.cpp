/*
 * Turns colours into preference strings and back, and derives the border of a swatch from its
 * fill.
 */
#include "prefs/ColourString.h"

#include "platform/graphics/ColourText.h"

#include <algorithm>

using namespace platform;

namespace tessaline::prefs {

Ref<Color> colourFromHexString(const std::optional<std::string>& text)
{
    return text ? colourFromHexText(*text) : Color::clear();
}

std::string pickedColourHexString(const Ref<Color>& colour)
{
    double red = 0, green = 0, blue = 0, alpha = 0;
    if (!colour || !colour->getRGBA(red, green, blue, alpha))
        return colourHexText(colour);
    constexpr double hair = 1e-9;
    // The cap keeps a full component at 1 after the nudge; the picked alpha is dropped for 1.
    return colourHexText(Color::rgba(std::min(1.0, red + hair), std::min(1.0, green + hair), std::min(1.0, blue + hair), 1));
}

Ref<Color> circleBorderColour(const Color& colour)
{
    double white = 0, alpha = 0;
    // Greys are tried first. A white of 0.2 less 0.25 is clamped to 0, giving black.
    if (colour.getWhite(white, alpha))
        return Color::grey(std::clamp(white - 0.25, 0.0, 1.0), 1);
    double hue = 0, saturation = 0, brightness = 0;
    if (colour.getHSBA(hue, saturation, brightness, alpha))
        return Color::hsba(hue, saturation, std::clamp(brightness - 0.25, 0.0, 1.0), 1);
    return Color::clear();
}

}
