#pragma once

// The preferences, once: every key the library reads, with its stored type,
// its meaning when absent, the values it may take and the screens that read
// it. The library reads each key through its enumerator (so a misspelt key
// does not compile), the simulator's --set checks against the table, and the
// settings pane's row files are tested against it. The pane sees this header
// too, so it depends on nothing but the standard library.

#include <array>
#include <cstddef>
#include <string_view>

namespace tessaline::core {

enum class Preference {
    SelectedTheme,
    MusicSelectedTheme,
    ArtworkBG,
    LSBackgroundMode,
    NoBlur,
    ColourFromArtwork,
    LSPrimaryCol,
    LSSecondaryCol,
    HideControls,
    ControlsOffset,
    ManualOffsetX,
    ManualOffsetY,
    MusicArtworkBG,
    MusicBackgroundMode,
    MusicColourFromArtwork,
    MusicTintColour,
};

// How a value is stored in the preferences file: switches as numbers that
// read as booleans, modes as integers, offsets as numbers, colours as colour
// strings ("#rrggbb"; "#aarrggbb" also reads), themes as the theme folder's name.
enum class PreferenceType {
    Boolean,
    Mode,
    Real,
    Colour,
    Theme,
};

// How "LSBackgroundMode" and "MusicBackgroundMode" draw the background
// artwork; a stored value that is none of these draws it as Dark.
enum class BackgroundMode : long {
    Dark = 0,
    Light = 1,
    Unchanged = 2,
};

struct ModeName {
    BackgroundMode mode;
    std::string_view name;
};

// The screens whose look a key changes: the lock screen, the themed cover
// (which the lock screen also shows) and the Music app's now-playing screen.
enum class PreferenceScreen : unsigned {
    LockScreen = 1,
    Cover = 2,
    Music = 4,
};

constexpr PreferenceScreen operator|(PreferenceScreen a, PreferenceScreen b)
{
    return static_cast<PreferenceScreen>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool readsOn(PreferenceScreen screens, PreferenceScreen screen)
{
    return static_cast<unsigned>(screens) & static_cast<unsigned>(screen);
}

struct PreferenceDescription {
    Preference preference;
    std::string_view key;
    PreferenceType type;
    // What the readers take when the key is absent.
    std::string_view whenAbsent;
    PreferenceScreen readBy;
    std::string_view meaning;
};

inline constexpr std::array<ModeName, 3> backgroundModes { {
    { BackgroundMode::Dark, "dark" },
    { BackgroundMode::Light, "light" },
    { BackgroundMode::Unchanged, "unchanged" },
} };

// The theme name that selects no themed cover: the host's own artwork view
// stays (and only the manual offsets apply to it).
inline constexpr const char* defaultThemeName = "Default";

// In the order of `Preference`, which preferenceDescription() relies on.
inline constexpr std::array<PreferenceDescription, 16> preferenceSchema { {
    { Preference::SelectedTheme, "SelectedTheme", PreferenceType::Theme, "nil, then \"Default\"", PreferenceScreen::LockScreen | PreferenceScreen::Cover, "the lock screen's theme" },
    { Preference::MusicSelectedTheme, "MusicSelectedTheme", PreferenceType::Theme, "nil, then \"Default\"", PreferenceScreen::Music, "the Music app's theme" },
    { Preference::ArtworkBG, "ArtworkBG", PreferenceType::Boolean, "false", PreferenceScreen::LockScreen, "the artwork as the lock screen's background" },
    { Preference::LSBackgroundMode, "LSBackgroundMode", PreferenceType::Mode, "0: dark", PreferenceScreen::LockScreen, "how the lock screen's background artwork is drawn" },
    { Preference::NoBlur, "NoBlur", PreferenceType::Boolean, "false", PreferenceScreen::LockScreen, "no blurred overlay behind the controls" },
    { Preference::ColourFromArtwork, "colourFromArtwork", PreferenceType::Boolean, "false", PreferenceScreen::LockScreen, "the lock screen's colours from the artwork" },
    { Preference::LSPrimaryCol, "LSPrimaryCol", PreferenceType::Colour, "nil: white", PreferenceScreen::LockScreen, "the lock screen's fixed primary colour" },
    { Preference::LSSecondaryCol, "LSSecondaryCol", PreferenceType::Colour, "nil: the primary", PreferenceScreen::LockScreen, "the lock screen's fixed secondary colour" },
    { Preference::HideControls, "HideControls", PreferenceType::Boolean, "false", PreferenceScreen::LockScreen, "hides the media controls" },
    { Preference::ControlsOffset, "controlsOffset", PreferenceType::Real, "the system's own place", PreferenceScreen::LockScreen, "moves the date and the controls down" },
    { Preference::ManualOffsetX, "manualOffsetX", PreferenceType::Real, "0", PreferenceScreen::LockScreen | PreferenceScreen::Cover, "moves the artwork right" },
    { Preference::ManualOffsetY, "manualOffsetY", PreferenceType::Real, "0", PreferenceScreen::LockScreen | PreferenceScreen::Cover, "moves the artwork down" },
    { Preference::MusicArtworkBG, "MusicArtworkBG", PreferenceType::Boolean, "false", PreferenceScreen::Music, "the artwork as the Music app's background" },
    { Preference::MusicBackgroundMode, "MusicBackgroundMode", PreferenceType::Mode, "0: dark", PreferenceScreen::Music, "how the Music app's background artwork is drawn, and its fixed colours" },
    { Preference::MusicColourFromArtwork, "MusicColourFromArtwork", PreferenceType::Boolean, "false", PreferenceScreen::Music, "the Music app's colours from the artwork" },
    { Preference::MusicTintColour, "MusicTintColour", PreferenceType::Colour, "nil: the app's own, #FFFF2D55", PreferenceScreen::Music, "the Music app's tint colour" },
} };

constexpr const PreferenceDescription& preferenceDescription(Preference preference)
{
    return preferenceSchema[static_cast<size_t>(preference)];
}

constexpr std::string_view preferenceKey(Preference preference)
{
    return preferenceDescription(preference).key;
}

constexpr const PreferenceDescription* preferenceNamed(std::string_view key)
{
    for (auto& description : preferenceSchema) {
        if (description.key == key)
            return &description;
    }
    return nullptr;
}

// A stored mode as its enumerator: anything but Light and Unchanged is Dark.
constexpr BackgroundMode backgroundMode(long stored)
{
    if (stored == static_cast<long>(BackgroundMode::Light))
        return BackgroundMode::Light;
    if (stored == static_cast<long>(BackgroundMode::Unchanged))
        return BackgroundMode::Unchanged;
    return BackgroundMode::Dark;
}

constexpr bool tableFollowsEnumeration()
{
    for (size_t i = 0; i < preferenceSchema.size(); ++i) {
        if (static_cast<size_t>(preferenceSchema[i].preference) != i)
            return false;
    }
    return true;
}
static_assert(tableFollowsEnumeration(), "preferenceSchema lists the preferences in the order of Preference");

}
