// The pane's rules that run without the platform's views: the theme list,
// the dependent rows, typed offsets, colour strings and the support texts.
#include "prefs/ColourString.h"
#include "prefs/DependentRows.h"
#include "prefs/SupportText.h"
#include "prefs/ThemeList.h"
#include "prefs/TypedValue.h"

#include "library/core/DevicePaths.h"

#include "platform/graphics/ColourText.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <map>

using namespace tessaline::prefs;

namespace {

// A fake themes root: path -> is a folder.
ExistenceTest fakeRoot(std::map<std::string, bool> entries)
{
    return [entries](const std::string& path, bool& isDirectory) {
        auto found = entries.find(path);
        if (found == entries.end())
            return false;
        isDirectory = found->second;
        return true;
    };
}

std::string theme(const std::string& name) { return std::string(themesRoot) + "/" + name; }

}

TEST(ThemeList, KeepsFoldersWithTheFamilyInListingOrder)
{
    auto exists = fakeRoot({
        { theme("Zed"), true }, { theme("Zed") + "/iPhone", true }, { theme("Zed") + "/iPad", true },
        { theme("PhoneOnly"), true }, { theme("PhoneOnly") + "/iPhone", false },
        { theme("PadOnly"), true }, { theme("PadOnly") + "/iPad", true },
        // A plain file is no theme, whatever the existence test says of a
        // family entry under it.
        { theme("file"), false }, { theme("file") + "/iPhone", true },
        { theme(".AppleDouble"), true }, { theme(".AppleDouble") + "/iPhone", true }, { theme(".AppleDouble") + "/iPad", true },
        { theme(".appledouble"), true }, { theme(".appledouble") + "/iPhone", true },
    });
    std::vector<std::string> listing = { "Zed", "PhoneOnly", "PadOnly", "file", ".AppleDouble", ".appledouble", "..", "a/b" };
    EXPECT_EQ(themeList(listing, false, exists), (std::vector<std::string> { "Zed", "PhoneOnly", ".appledouble" }));
    EXPECT_EQ(themeList(listing, true, exists), (std::vector<std::string> { "Zed", "PadOnly" }));
    EXPECT_TRUE(themeList({}, false, exists).empty());
}

// The pane lists the folder the library reads its themes from.
TEST(ThemeList, TheThemesRootIsTheLibrarys)
{
    EXPECT_STREQ(tessaline::prefs::themesRoot, tessaline::core::themesRoot);
}

TEST(DependentRows, LockPageFollowsBothSwitches)
{
    struct Case {
        bool colours, artwork;
        std::vector<size_t> shown;
    } cases[] = {
        { true, false, { 0, 1, 2, 3 } },
        { false, false, { 0, 1, 2, 3, 5, 6, 7, 8 } },
        { false, true, { 0, 1, 2, 3, 4, 6, 7, 8 } },
        { true, true, { 0, 1, 2, 3, 4 } },
    };
    for (auto& c : cases)
        EXPECT_EQ(lockRowsShown(9, c.colours, c.artwork), c.shown) << c.colours << c.artwork;
}

TEST(DependentRows, MusicPageShowsRowThreeOnlyWithArtworkBackground)
{
    EXPECT_EQ(musicRowsShown(6, true), (std::vector<size_t> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(musicRowsShown(6, false), (std::vector<size_t> { 0, 1, 2, 4, 5 }));
}

TEST(TypedOffset, TakesTheLeadingInteger)
{
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        { "-12", -12 }, { "12-", 12 }, { "", 0 }, { "-", 0 }, { "007", 7 }, { "  +5x", 5 }, { "--3", 0 }, { "abc", 0 },
        { "4294967297", 1 }, { "2147483648", INT32_MIN },
    };
    for (auto& c : cases)
        EXPECT_EQ(typedOffset(c.text), c.value) << c.text;
    // A huge entry keeps the low 32 bits of its value and never overflows.
    EXPECT_EQ(typedOffset("18446744073709551617"), 1);
}

TEST(ColourString, WritesAndReadsTheSharedForm)
{
    EXPECT_EQ(platform::colourHexText(platform::Color::rgba(1, 0.5, 0.2, 0.3)), "#ff7f33");
    // The pane reads a stored colour as the library does: white space, a
    // "0x" and overflow included.
    struct Case {
        const char* text;
        const char* read;
    } cases[] = {
        { "#ff0000", "#ff0000" },
        { "#80112233", "#112233" }, // an alpha byte in front is dropped
        { "#2d55", "#002d55" },
        { "#", "#000000" },
        { "#zz", "#000000" },
        { "#0xff0000", "#ff0000" },
        { "#1ff0000ff", "#ffffff" },
        { "# \t34aadc", "#34aadc" },
        { "#34 aadc", "#000034" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto colour = colourFromHexString(std::string(c.text));
        EXPECT_EQ(platform::colourHexText(colour), c.read);
        EXPECT_DOUBLE_EQ(colour->alpha(), 1);
    }
    EXPECT_TRUE(colourFromHexString(std::nullopt)->isEqual(*platform::Color::clear()));
}

// What the picker shows and stores for a colour it holds as hue,
// saturation and brightness is the code it was given.
TEST(ColourString, PickedColoursWriteTheCodeTheyCameFrom)
{
    for (auto* code : { "#34aadc", "#ff0008", "#408080", "#010203", "#ffffff", "#000000", "#7f7f7f" }) {
        SCOPED_TRACE(code);
        double hue = 0, saturation = 0, brightness = 0, alpha = 0;
        ASSERT_TRUE(colourFromHexString(std::string(code))->getHSBA(hue, saturation, brightness, alpha));
        EXPECT_EQ(pickedColourHexString(platform::Color::hsba(hue, saturation, brightness, 1)), code);
    }
}

TEST(ColourString, BorderIsDarkerByAQuarter)
{
    double h, s, b, a;
    // A translucent colour's border is opaque.
    ASSERT_TRUE(circleBorderColour(*platform::Color::rgba(1, 0, 0, 0.5))->getHSBA(h, s, b, a));
    EXPECT_NEAR(b, 0.75, 1e-9);
    EXPECT_NEAR(s, 1, 1e-9);
    EXPECT_DOUBLE_EQ(a, 1);
    ASSERT_TRUE(circleBorderColour(*platform::Color::rgba(0.2, 0.1, 0.1, 1))->getHSBA(h, s, b, a));
    EXPECT_NEAR(b, 0, 1e-9);
    // Grey colours darken their white, held at 0; a pattern has no shade.
    double white = 0;
    ASSERT_TRUE(circleBorderColour(*platform::Color::grey(0.6, 0.5))->getWhite(white, a));
    EXPECT_NEAR(white, 0.35, 1e-9);
    EXPECT_DOUBLE_EQ(a, 1);
    ASSERT_TRUE(circleBorderColour(*platform::Color::grey(0.1, 1))->getWhite(white, a));
    EXPECT_DOUBLE_EQ(white, 0);
    EXPECT_TRUE(circleBorderColour(*platform::Color::pattern(platform::Image::withBitmap(platform::Bitmap::allocate(1, 1), 1)))->isEqual(*platform::Color::clear()));
}

TEST(SupportText, SubjectAndFooter)
{
    EXPECT_EQ(supportMailSubject("1.3.4", "iPhone6,1", "7.1.2"), "Tessaline 1.3.4 - iPhone6,1 : 7.1.2");
    EXPECT_EQ(footerWithVersion("v$ and $", "1.3.4"), "v1.3.4 and 1.3.4");
    EXPECT_EQ(footerWithVersion("no version", "1.3.4"), "no version");
}
