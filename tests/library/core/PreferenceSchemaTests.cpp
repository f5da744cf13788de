// The preference table against the preferences file the pane has always
// written: the same keys with the same stored types, so a file on the device
// reads as it did.
#include "library/core/PreferenceSchema.h"

#include <gtest/gtest.h>

#include <string>

using namespace tessaline::core;

// Pins the preference table in both directions: from a preference to its key and type, and from a
// key back to its preference. The further tests check how a stored mode number becomes a
// background mode and which screens read a preference. The expected keys are spelled out here, so
// renaming one in the table fails instead of silently orphaning stored values.
TEST(PreferenceSchema, KeepsTheKeysAndTypesOfTheStoredFile)
{
    struct Case {
        Preference preference;
        const char* key;
        PreferenceType type;
    } cases[] = {
        { Preference::SelectedTheme, "SelectedTheme", PreferenceType::Theme },
        { Preference::MusicSelectedTheme, "MusicSelectedTheme", PreferenceType::Theme },
        { Preference::ArtworkBG, "ArtworkBG", PreferenceType::Boolean },
        { Preference::LSBackgroundMode, "LSBackgroundMode", PreferenceType::Mode },
        { Preference::NoBlur, "NoBlur", PreferenceType::Boolean },
        { Preference::ColourFromArtwork, "colourFromArtwork", PreferenceType::Boolean },
        { Preference::LSPrimaryCol, "LSPrimaryCol", PreferenceType::Colour },
        { Preference::LSSecondaryCol, "LSSecondaryCol", PreferenceType::Colour },
        { Preference::HideControls, "HideControls", PreferenceType::Boolean },
        { Preference::ControlsOffset, "controlsOffset", PreferenceType::Real },
        { Preference::ManualOffsetX, "manualOffsetX", PreferenceType::Real },
        { Preference::ManualOffsetY, "manualOffsetY", PreferenceType::Real },
        { Preference::MusicArtworkBG, "MusicArtworkBG", PreferenceType::Boolean },
        { Preference::MusicBackgroundMode, "MusicBackgroundMode", PreferenceType::Mode },
        { Preference::MusicColourFromArtwork, "MusicColourFromArtwork", PreferenceType::Boolean },
        { Preference::MusicTintColour, "MusicTintColour", PreferenceType::Colour },
    };
    // Catches a preference added to the schema without a row here. It is an assertion because the
    // rows prove little about a table of another size.
    ASSERT_EQ(std::size(cases), preferenceSchema.size());
    for (auto& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        EXPECT_EQ(preferenceKey(testCase.preference), testCase.key);
        EXPECT_EQ(preferenceDescription(testCase.preference).type, testCase.type);
        auto* named = preferenceNamed(testCase.key);
        // The null check comes first, so an unknown key fails this row without a crash.
        EXPECT_TRUE(named && named->preference == testCase.preference);
    }
    // The lookup minds upper and lower case: the stored key is colourFromArtwork, while its
    // neighbours begin with a capital.
    EXPECT_EQ(preferenceNamed("colourfromartwork"), nullptr);
    EXPECT_EQ(preferenceNamed(""), nullptr);
}

TEST(PreferenceSchema, AStoredModeThatIsNoneOfTheModesDrawsAsDark)
{
    struct Case {
        // The raw number from the file, which can be anything. 3 and -1 lie just outside the known
        // range of 0 to 2 on either side, and both fall back to Dark, the same as 0.
        long stored;
        BackgroundMode mode;
    } cases[] = {
        { 0, BackgroundMode::Dark },
        { 1, BackgroundMode::Light },
        { 2, BackgroundMode::Unchanged },
        { 3, BackgroundMode::Dark },
        { -1, BackgroundMode::Dark },
    };
    for (auto& testCase : cases)
        EXPECT_EQ(backgroundMode(testCase.stored), testCase.mode) << testCase.stored;
}

TEST(PreferenceSchema, EachScreenReadsItsOwnKeys)
{
    struct Case {
        Preference preference;
        // The lock screen and the cover are separate readers: they share SelectedTheme, but
        // ArtworkBG is read on the lock screen alone.
        bool lockScreen, cover, music;
    } cases[] = {
        { Preference::SelectedTheme, true, true, false },
        { Preference::ManualOffsetX, true, true, false },
        { Preference::ArtworkBG, true, false, false },
        { Preference::MusicSelectedTheme, false, false, true },
        { Preference::MusicTintColour, false, false, true },
    };
    for (auto& testCase : cases) {
        // One value holds all the screens that read the preference, and readsOn asks it about one
        // screen at a time. Each answer is checked, so a screen too many fails as well as one
        // missing.
        auto readBy = preferenceDescription(testCase.preference).readBy;
        SCOPED_TRACE(std::string(preferenceKey(testCase.preference)));
        EXPECT_EQ(readsOn(readBy, PreferenceScreen::LockScreen), testCase.lockScreen);
        EXPECT_EQ(readsOn(readBy, PreferenceScreen::Cover), testCase.cover);
        EXPECT_EQ(readsOn(readBy, PreferenceScreen::Music), testCase.music);
    }
}
