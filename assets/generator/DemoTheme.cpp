#include "DemoTheme.h"

#include <array>
#include <cmath>

namespace generator {

std::span<const DemoTheme> demoThemes()
{
    // Phone layouts, each 180 points tall from 148 above the screen's middle
    // to 32 below it: on the 568-point screen that is between the date's
    // bottom (122) and the media controls' top (328) with room to spare, and
    // "LegacyOffset" moves it down to the same gaps on the 480-point screen
    // (date 112, controls 304). Their details are drawn at the scale the
    // layout was made smaller by.
    static const std::array<DemoTheme, 3> themes { {
        { "Picture Disc", &pictureDiscArt, { { -48, -142, 160, 160 }, { -120, -148, 240, 180 }, { -48, -142, 160, 160 }, 26, 0, 0.78 } },
        { "Instant Photo", &instantPhotoArt, { { -60, -133, 120, 120 }, { -75, -148, 151, 179 }, { -75, -148, 151, 179 }, 26, 0, 0.58 } },
        { "Tilt", &tiltArt, { { -69, -130, 138, 138 }, { -90, -148, 180, 180 }, { -69, -130, 138, 138 }, 26, 0, 0.6 } },
    } };
    return themes;
}

ThemePictures ThemeArt::draw(const ThemeFolder& folder) const
{
    auto& layout = folder.layout();
    Canvas back(layout.back.width, layout.back.height);
    background(back, folder, layoutScale(folder));
    Canvas front(layout.overlay.width, layout.overlay.height);
    overlay(front, folder, layoutScale(folder));
    Canvas standIn(320, 320);
    placeholder(standIn);
    return { mask(folder), std::move(back), std::move(front), std::move(standIn) };
}

ThemeLayout padLayout(const ThemeLayout& phone)
{
    auto scaled = [](const LayerFrame& frame) {
        return LayerFrame { std::round(frame.x * padFactor), std::round(frame.y * padFactor + padDrop), std::round(frame.width * padFactor), std::round(frame.height * padFactor) };
    };
    // The pad's screens are never 480 points tall.
    return { scaled(phone.artwork), scaled(phone.back), scaled(phone.overlay), 0, 0, phone.pictureScale * padFactor };
}

double layoutScale(const ThemeFolder& folder)
{
    return folder.layout().pictureScale;
}

Canvas artworkMask(const ThemeFolder& folder, const std::function<void(cairo_t*)>& outline)
{
    auto& art = folder.layout().artwork;
    Canvas canvas(art.width, art.height);
    outline(canvas.context());
    cairo_set_source_rgba(canvas.context(), 1, 1, 1, 1);
    cairo_fill(canvas.context());
    return canvas;
}

}
