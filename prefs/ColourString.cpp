#include "prefs/ColourString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace platform;

namespace tessaline::prefs {

std::string colourHexString(const Color& colour)
{
    double red = 0, green = 0, blue = 0, alpha = 0;
    colour.getRGBA(red, green, blue, alpha);
    auto byte = [](double component) { return unsigned(std::clamp(component, 0.0, 1.0) * 255) & 0xff; };
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", (byte(red) << 16) | (byte(green) << 8) | byte(blue));
    return text;
}

Ref<Color> colourFromHexString(const std::optional<std::string>& text)
{
    if (!text)
        return Color::clear();
    uint32_t value = 0;
    for (size_t i = 1; i < text->size() && std::isxdigit(static_cast<unsigned char>((*text)[i])); ++i) {
        char c = char(std::tolower(static_cast<unsigned char>((*text)[i])));
        value = (value << 4) | uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return Color::rgba(((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0, 1);
}

Ref<Color> circleBorderColour(const Color& colour)
{
    double white = 0, alpha = 0;
    if (colour.getWhite(white, alpha))
        return Color::grey(std::clamp(white - 0.25, 0.0, 1.0), 1);
    double hue = 0, saturation = 0, brightness = 0;
    if (colour.getHSBA(hue, saturation, brightness, alpha))
        return Color::hsba(hue, saturation, std::clamp(brightness - 0.25, 0.0, 1.0), 1);
    return Color::clear();
}

}
