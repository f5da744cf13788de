#include "DemoTheme.h"

#include <array>

namespace generator {

std::span<const DemoTheme> demoThemes()
{
    // Phone layouts, centred a little above the screen's middle, where the
    // lock screen leaves room between the clock and the media controls.
    static const std::array<DemoTheme, 3> themes { {
        { "Picture Disc", &pictureDiscArt, { { -62, -170, 206, 206 }, { -154, -178, 306, 230 }, { -62, -170, 206, 206 }, 12, 0 } },
        { "Instant Photo", &instantPhotoArt, { { -103, -160, 206, 206 }, { -130, -186, 260, 308 }, { -130, -186, 260, 308 }, 12, 0 } },
        { "Tilt", &tiltArt, { { -115, -160, 230, 230 }, { -150, -190, 300, 300 }, { -115, -160, 230, 230 }, 12, 0 } },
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
        return LayerFrame { frame.x * padFactor, frame.y * padFactor + padDrop, frame.width * padFactor, frame.height * padFactor };
    };
    // The pad's screens are never 480 points tall.
    return { scaled(phone.artwork), scaled(phone.back), scaled(phone.overlay), 0, 0 };
}

double layoutScale(const ThemeFolder& folder)
{
    return folder.family() == Family::Pad ? padFactor : 1;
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
