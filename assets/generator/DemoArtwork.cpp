/*
 * Pairs each artwork's name with its drawing function in one static table, so the returned span
 * stays valid.
 */
#include "DemoArtwork.h"

#include <array>

namespace generator {

std::span<const DemoArtwork> demoArtworks()
{
    static constexpr std::array<DemoArtwork, 4> artworks { {
        { "Aurora", drawAurora },
        { "Dunes", drawDunes },
        { "Neon Grid", drawNeonGrid },
        { "Bloom", drawBloom },
    } };
    return artworks;
}

}
