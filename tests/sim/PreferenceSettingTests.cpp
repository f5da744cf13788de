// --set's reading of KEY=VALUE against the preference schema: what each type
// stores, and the refusals that say what there is instead.
#include "TemporaryDeviceRoot.h"

#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "sim/PreferenceSetting.h"
#include "sim/VerbError.h"

#include <gtest/gtest.h>

#include <variant>

using namespace platform;

namespace {

// What a setting is stored as: a boolean, an integer, a real number or a text.
using Stored = std::variant<bool, int64_t, double, std::string>;

Stored storedForm(const Id& value)
{
    if (auto text = stringValue(value))
        return *text;
    auto number = cast<Number>(value);
    if (number && number->isBoolean())
        return number->boolValue();
    if (number && number->isReal())
        return number->doubleValue();
    return number ? number->integerValue() : int64_t(-999);
}

class PreferenceSetting : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : { "Plain/iPhone/Metrics.plist", "Wide/iPad/Metrics.plist", "Both/iPhone/Metrics.plist", "Both/iPad/Metrics.plist" })
            m_root.writeFile(std::string("/Library/Application Support/Tessaline/Themes/") + folder, "<dict/>");
    }
    void TearDown() override { DeviceDescription::setOverrides({}); }

    testing_support::TemporaryDeviceRoot m_root;
};

TEST_F(PreferenceSetting, EachTypeIsStoredAsThePaneStoresIt)
{
    struct Case {
        const char* text;
        Stored stored;
    } cases[] = {
        { "ArtworkBG=true", true },
        { "NoBlur=YES", true },
        { "HideControls=1", true },
        { "colourFromArtwork=NO", false },
        { "MusicArtworkBG=0", false },
        { "LSBackgroundMode=light", int64_t(1) },
        { "MusicBackgroundMode=unchanged", int64_t(2) },
        { "LSBackgroundMode=5", int64_t(5) },
        { "manualOffsetX=-10", int64_t(-10) },
        { "manualOffsetY=2.5", 2.5 },
        { "controlsOffset=0", int64_t(0) },
        { "LSPrimaryCol=#ff8000", std::string("#ff8000") },
        { "MusicTintColour=#FFFF2D55", std::string("#FFFF2D55") },
        { "SelectedTheme=Plain", std::string("Plain") },
        { "MusicSelectedTheme=Default", std::string("Default") },
    };
    for (auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        [&] {
            auto settings = sim::parsePreferenceSettings({ testCase.text });
            ASSERT_EQ(settings.size(), 1u);
            std::string text = testCase.text;
            EXPECT_EQ(settings[0].first, text.substr(0, text.find('=')));
            EXPECT_EQ(storedForm(settings[0].second), testCase.stored);
        }();
    }
}

std::string refusal(const std::string& text, int& exitCode)
{
    try {
        sim::parsePreferenceSettings({ text });
    } catch (const sim::VerbError& error) {
        exitCode = error.exitCode();
        return error.what();
    }
    exitCode = 0;
    return "taken";
}

TEST_F(PreferenceSetting, WhatTheKeysCannotTakeIsAUsageErrorThatSaysWhatThereIs)
{
    struct Case {
        const char* text;
        bool pad;
        std::string message;
    } cases[] = {
        { "ArtworkBG", false, "--set wants KEY=VALUE, not 'ArtworkBG'" },
        { "=3", false, "--set wants KEY=VALUE, not '=3'" },
        { "manualOfsetX=3", false,
            "--set: unknown key \"manualOfsetX\"; the keys are: SelectedTheme, MusicSelectedTheme, ArtworkBG, LSBackgroundMode, NoBlur, colourFromArtwork, "
            "LSPrimaryCol, LSSecondaryCol, HideControls, controlsOffset, manualOffsetX, manualOffsetY, MusicArtworkBG, MusicBackgroundMode, "
            "MusicColourFromArtwork, MusicTintColour" },
        { "colourfromartwork=true", false, "--set: unknown key \"colourfromartwork\"; the keys are: SelectedTheme," },
        { "manualOffsetX=abc", false, "--set: manualOffsetX takes a number of points, not \"abc\"" },
        { "controlsOffset=inf", false, "--set: controlsOffset takes a number of points, not \"inf\"" },
        { "colourFromArtwork=maybe", false, "--set: colourFromArtwork takes true or false, not \"maybe\"" },
        { "LSBackgroundMode=blurred", false, "--set: LSBackgroundMode takes dark (0), light (1), unchanged (2), or another whole number (drawn as dark), not \"blurred\"" },
        { "LSPrimaryCol=red", false, "--set: LSPrimaryCol takes a colour, #rrggbb, not \"red\"" },
        { "MusicTintColour=#ff2d5", false, "--set: MusicTintColour takes a colour, #rrggbb, not \"#ff2d5\"" },
        { "SelectedTheme=Wide", false,
            "--set: SelectedTheme: no theme \"Wide\" is installed for the iPhone in /Library/Application Support/Tessaline/Themes; the themes are: Default, Both, Plain" },
        { "MusicSelectedTheme=Plain", true,
            "--set: MusicSelectedTheme: no theme \"Plain\" is installed for the iPad in /Library/Application Support/Tessaline/Themes; the themes are: Default, Both, Wide" },
    };
    for (auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        DeviceDescription::Overrides device;
        device.idiom = testCase.pad ? DeviceDescription::Idiom::Pad : DeviceDescription::Idiom::Phone;
        DeviceDescription::setOverrides(device);
        int exitCode = -1;
        std::string message = refusal(testCase.text, exitCode);
        EXPECT_EQ(exitCode, sim::exitUsage);
        EXPECT_EQ(message.substr(0, testCase.message.size()), testCase.message);
    }
}

TEST_F(PreferenceSetting, TheHelpOfAScreenListsTheKeysItReads)
{
    std::string cover = sim::preferenceKeysHelp(tessaline::core::PreferenceScreen::Cover);
    std::string music = sim::preferenceKeysHelp(tessaline::core::PreferenceScreen::Music);
    EXPECT_NE(cover.find("\n  manualOffsetX  "), std::string::npos) << cover;
    EXPECT_NE(cover.find("\n  SelectedTheme  "), std::string::npos) << cover;
    EXPECT_EQ(cover.find("ArtworkBG"), std::string::npos) << cover;
    EXPECT_NE(music.find("\n  MusicBackgroundMode  "), std::string::npos) << music;
    EXPECT_NE(music.find("dark (0), light (1), unchanged (2)"), std::string::npos) << music;
    EXPECT_EQ(music.find("manualOffsetX"), std::string::npos) << music;
}

}
