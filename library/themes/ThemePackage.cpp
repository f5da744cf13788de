/*
 * Gathers a theme's metrics and decoded images into one value; each file is read independently, so
 * a missing one leaves the others intact.
 */
#include "library/themes/ThemePackage.h"

#include "platform/graphics/ImageCodec.h"

namespace tessaline::themes {

platform::Ref<platform::Image> themeImage(std::string_view themeName, std::string_view deviceFamily, ThemeFile file)
{
    auto path = themeFilePath(themeName, deviceFamily, file);
    return path ? platform::ImageCodec::decodeFile(*path, platform::ImageCodec::themeImageLimit).valueOr(nullptr) : nullptr;
}

ThemePackage readThemePackage(std::string_view themeName, std::string_view deviceFamily)
{
    // The values follow the struct's field order. The four images share a type, so swapping two
    // would still compile.
    return {
        readThemeMetrics(themeName, deviceFamily),
        themeImage(themeName, deviceFamily, ThemeFile::Mask),
        themeImage(themeName, deviceFamily, ThemeFile::Background),
        themeImage(themeName, deviceFamily, ThemeFile::Overlay),
        themeImage(themeName, deviceFamily, ThemeFile::Default),
    };
}

}
