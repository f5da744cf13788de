/*
 * Lists the studio's pictures and works out which of them a change concerns. Answers are bit sets
 * in which bit n stands for row n of the table, so the narrower questions are answered by
 * intersecting the broader ones. Apart from the constant table there is no state.
 */
#include "sim/studio/StudioPictures.h"

#include "sim/Devices.h"

namespace sim::studio {

namespace {

// The row order is the bit order of each PictureSet, and the names are the ones the page's script
// uses. A row added or renamed here needs the same change there.
constexpr StudioPicture pictures[] = {
    { "iphone-lockscreen", "iphone", Screen::LockScreen },
    { "iphone-480-lockscreen", "iphone-480", Screen::LockScreen },
    { "ipad-lockscreen", "ipad", Screen::LockScreen },
    { "iphone-music", "iphone", Screen::Music },
    { "iphone-480-music", "iphone-480", Screen::Music },
    { "ipad-music", "ipad", Screen::Music },
};
// Stops the build when the table and the set's width differ; a longer table would make
// picturesWhere() write past the last bit.
static_assert(std::size(pictures) == PictureSet().size());

template<typename Predicate>
PictureSet picturesWhere(Predicate predicate)
{
    PictureSet chosen;
    for (size_t index = 0; index < std::size(pictures); ++index)
        chosen[index] = predicate(pictures[index]);
    return chosen;
}

// The lookup's result is dereferenced directly, so each device name in the table must be one that
// simulatedDevice() knows.
const SimulatedDevice& deviceOf(const StudioPicture& picture)
{
    return *simulatedDevice(picture.device);
}

}

std::span<const StudioPicture> studioPictures()
{
    return pictures;
}

PictureSet allPictures()
{
    return PictureSet().set();
}

PictureSet picturesOf(Screen screen)
{
    return picturesWhere([&](const StudioPicture& picture) { return picture.screen == screen; });
}

// The name is compared exactly, case included. A family no device belongs to gives an empty set,
// which picturesShowingMetric() then passes on.
PictureSet picturesOfFamily(std::string_view family)
{
    return picturesWhere([&](const StudioPicture& picture) { return family == deviceOf(picture).themeFamily(); });
}

// Starts from the family's pictures and narrows them for two keys: "MusicOffset" keeps the Music
// screens, "LegacyOffset" the lock screens of devices 480 high. Any other key, even an unknown
// one, counts as showing in the whole family, so a new metric needs a case here only if it affects
// fewer pictures.
PictureSet picturesShowingMetric(std::string_view family, std::string_view key)
{
    PictureSet chosen = picturesOfFamily(family);
    if (key == "MusicOffset")
        return chosen & picturesOf(Screen::Music);
    if (key == "LegacyOffset")
        return chosen & picturesOf(Screen::LockScreen) & picturesWhere([](const StudioPicture& picture) { return deviceOf(picture).height == 480; });
    return chosen;
}

}
