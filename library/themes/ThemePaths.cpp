#include "library/themes/ThemePaths.h"

#include "platform/foundation/DevicePath.h"

#include <array>

namespace tessaline::themes {

namespace {

// The formats are the package's published layout; keeping them whole keeps
// every path of a theme greppable.
const char* formatOf(ThemeFile file)
{
    switch (file) {
    case ThemeFile::Metrics:
        return "%@/%@/%@/Metrics.plist";
    case ThemeFile::Mask:
        return "%@/%@/%@/Mask.png";
    case ThemeFile::Background:
        return "%@/%@/%@/Background.png";
    case ThemeFile::Overlay:
        return "%@/%@/%@/Overlay.png";
    case ThemeFile::Default:
        return "%@/%@/%@/Default.png";
    }
    return "";
}

// Fills each "%@" with the next field, as the platform's string formatting does
// for object fields.
std::string fillFormat(std::string_view format, const std::array<std::string_view, 3>& fields)
{
    std::string result;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@' && next < fields.size()) {
            result += fields[next++];
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

}

bool isThemeName(std::string_view name)
{
    return platform::DevicePath::isSafeComponent(name);
}

std::optional<std::string> themeFilePath(std::string_view themeName, std::string_view deviceFamily, ThemeFile file)
{
    if (!isThemeName(themeName) || !isThemeName(deviceFamily))
        return std::nullopt;
    return fillFormat(formatOf(file), { themesRoot, themeName, deviceFamily });
}

}
