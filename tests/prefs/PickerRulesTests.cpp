// The colour picker's arithmetic: the map's tiles, the cursor on them, the
// brightness slider, the hex entry and the limit on passed changes.
#include "prefs/colourpicker/PickerRules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace tessaline::prefs::picker;

// Hue is column / 20 and saturation is 1 - row / 23. The last row therefore reaches 0, while hue
// stops at 19 / 20, because hue 1 would repeat the red of column 0.
TEST(ColourMap, TilesRunHueAcrossAndSaturationDown)
{
    MapGrid grid = mapGrid(320, 384, 16);
    EXPECT_EQ(grid.columns, 20);
    EXPECT_EQ(grid.rows, 24);
    struct Case {
        // A point takes the tile it falls in: 319.9 / 16 is 19.99, so column 19; (160, 192) is
        // column 10, row 12.
        double x, y;
        double hue, saturation;
    } cases[] = {
        { 0, 0, 0, 1 },
        { 319.9, 0, 19.0 / 20, 1 },
        { 8, 383.9, 0, 0 },
        { 160, 192, 10.0 / 20, 1 - 12.0 / 23 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        [&] {
            auto colour = colourAtPoint(c.x, c.y, 320, 384, 16, 1.0);
            ASSERT_TRUE(colour) << c.x << "," << c.y;
            EXPECT_DOUBLE_EQ(colour->hue, c.hue) << c.x << "," << c.y;
            EXPECT_NEAR(colour->saturation, c.saturation, 1e-12) << c.x << "," << c.y;
        }();
    }
    // The left and top edges belong to the map, the right and bottom ones do not: x = 320 would be
    // column 20, one past the last.
    for (auto [x, y] : { std::pair { -0.1, 10.0 }, { 10.0, -0.1 }, { 320.0, 10.0 }, { 10.0, 384.0 } })
        EXPECT_FALSE(colourAtPoint(x, y, 320, 384, 16, 1.0)) << x << "," << y;
    // 20 points hold one row of 16, and with one row the saturation step 1 / (rows - 1) has no
    // value.
    EXPECT_FALSE(colourAtPoint(5, 5, 320, 20, 16, 1.0)) << "a map one tile high picks nothing";
    // With the limit below 1 the bottom row keeps some colour.
    EXPECT_NEAR(colourAtPoint(0, 383, 320, 384, 16, 0.95)->saturation, 0.05, 1e-12);
}

// The way back from colour to tile rounds to the nearest one: hue 0.51 * 20 = 10.2 gives column
// 10, saturation (1 - 0.5) * 23 = 11.5 gives row 12. Hue 0.974 is 19.48 columns and stays in 19;
// 0.976 is 19.52, rounds to 20 and wraps to 0.
TEST(ColourMap, CursorSitsOnTheTileOfTheColour)
{
    MapGrid grid = mapGrid(320, 384, 16);
    struct Case {
        double hue, saturation;
        double x, y;
        double limit = 1.0;
    } cases[] = {
        { 0, 1, 0, 0 },
        { 1.0, 1, 0, 0 },
        { 19.0 / 20, 0, 19 * 16, 23 * 16 },
        { 0.51, 0.5, 10 * 16, 12 * 16 },
        // Past the middle of the last column the nearest tile is the first:
        // hue wraps.
        { 0.974, 1, 19 * 16, 0 },
        { 0.976, 1, 0, 0 },
        { 0.9999, 1, 0, 0 },
        // Under a limit of 0.5 the bottom row is saturation 0.5.
        { 0.51, 0.5, 10 * 16, 23 * 16, 0.5 },
        { 0.51, 0.75, 10 * 16, 12 * 16, 0.5 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE("hue " + std::to_string(c.hue) + ", saturation " + std::to_string(c.saturation) + ", limit " + std::to_string(c.limit));
        // The offset is the tile's top left corner in points, so column 10 is expected at 160.
        Offset offset = cursorOffset(grid, { c.hue, c.saturation }, 16, c.limit);
        EXPECT_DOUBLE_EQ(offset.x, c.x);
        EXPECT_DOUBLE_EQ(offset.y, c.y);
    }
}

// Part tiles are dropped: 330 / 16 leaves 20 columns and 100 / 16 leaves 6 rows. At scale 2 a tile
// is 32 pixels wide, so the image is 640 by 192.
TEST(ColourMap, ImageHoldsWholeTilesAtTheScale)
{
    auto image = colourMapImage(330, 100, 16, 1.0, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 20u * 32);
    EXPECT_EQ(image->height(), 6u * 32);
    // Four bytes a pixel, in the order red, green, blue, alpha.
    auto pixel = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = image->row(y) + size_t(x) * 4;
        return std::array<int, 4> { p[0], p[1], p[2], p[3] };
    };
    EXPECT_EQ(pixel(0, 0), (std::array<int, 4> { 255, 0, 0, 255 })) << "top left: red, fully saturated";
    EXPECT_EQ(pixel(31, 31), pixel(0, 0)) << "one tile is one colour";
    // Hue 0.25 is halfway from yellow to green, so red is at half: 127.5, rounded to 128.
    EXPECT_EQ(pixel(5 * 32, 0), (std::array<int, 4> { 128, 255, 0, 255 })) << "column 5 of 20: hue 0.25";
    EXPECT_EQ(pixel(5 * 32, 6 * 32 - 1), (std::array<int, 4> { 255, 255, 255, 255 })) << "bottom row: white";
    EXPECT_FALSE(colourMapImage(330, 31, 16, 1.0, 2)) << "under two tiles high";
    EXPECT_FALSE(colourMapImage(0, 100, 16, 1.0, 2));
}

TEST(ColourMap, BackgroundIsOpaqueBlackOfTheImagesSize)
{
    auto image = colourMapImage(330, 100, 16, 1.0, 2);
    auto background = colourMapBackground(330, 100, 16, 2);
    ASSERT_TRUE(image && background);
    EXPECT_EQ(background->width(), image->width());
    EXPECT_EQ(background->height(), image->height());
    // The four corners are enough here; EveryPixelIsDrawn reads the whole background.
    for (uint32_t y : { 0u, background->height() - 1 }) {
        for (uint32_t x : { 0u, background->width() - 1 }) {
            const uint8_t* p = background->row(y) + size_t(x) * 4;
            EXPECT_EQ((std::array<int, 4> { p[0], p[1], p[2], p[3] }), (std::array<int, 4> { 0, 0, 0, 255 })) << x << "," << y;
        }
    }
    EXPECT_FALSE(colourMapBackground(330, 31, 16, 2)) << "under two tiles high";
}

TEST(ColourMap, EveryPixelIsDrawn)
{
    // The bitmaps start unset, so a pixel the drawing missed shows as
    // whatever the memory held; tiles that fall between pixels are the
    // likeliest to leave a gap.
    struct Case {
        // 15.3 points at scale 3 are 45.9 pixels, so tile edges miss the pixel grid; at 0.3 points
        // several tiles share one pixel.
        double width, height, tile, scale;
    } cases[] = {
        { 300, 200, 16, 2 },
        { 301, 203, 15.3, 3 },
        { 97, 40, 7.5, 1 },
        { 60, 30, 0.3, 1 },
    };
    for (Case c : cases) {
        SCOPED_TRACE(std::to_string(c.tile) + " at scale " + std::to_string(c.scale));
        [&] {
            auto image = colourMapImage(c.width, c.height, c.tile, 1.0, c.scale);
            auto background = colourMapBackground(c.width, c.height, c.tile, c.scale);
            ASSERT_TRUE(image && background) << c.tile << " at " << c.scale;
            // Counting the bad pixels gives one failure line per bitmap instead of one for each
            // pixel.
            long unlit = 0, notBlack = 0;
            for (uint32_t y = 0; y < image->height(); ++y) {
                for (uint32_t x = 0; x < image->width(); ++x) {
                    unlit += image->row(y)[size_t(x) * 4 + 3] != 255;
                    const uint8_t* p = background->row(y) + size_t(x) * 4;
                    notBlack += (std::array<int, 4> { p[0], p[1], p[2], p[3] }) != (std::array<int, 4> { 0, 0, 0, 255 });
                }
            }
            EXPECT_EQ(unlit, 0) << c.tile << " at " << c.scale;
            EXPECT_EQ(notBlack, 0) << c.tile << " at " << c.scale;
        }();
    }
}

// The control starts at x = 28 and is 100 wide. Brightness falls from 1 to the lower limit along
// it and is held at the ends: at 78 with limit 0.2 it is 1 - 0.5 * 0.8 = 0.6.
TEST(BrightnessSlider, MapsTheControlFromFullToTheLowerLimit)
{
    struct Case {
        double x, lowerLimit, brightness;
    } cases[] = {
        { 28, 0, 1 }, { 128, 0, 0 }, { 78, 0, 0.5 }, { -50, 0, 1 }, { 500, 0, 0 }, { 128, 0.2, 0.2 }, { 78, 0.2, 0.6 },
    };
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ(brightnessAt(c.x, 28, 100, c.lowerLimit), c.brightness) << c.x << " " << c.lowerLimit;
    EXPECT_DOUBLE_EQ(*brightnessCursorX(1, 28, 100, 0), 28);
    EXPECT_DOUBLE_EQ(*brightnessCursorX(0, 28, 100, 0), 128);
    // The inverse of the case above: (1 - 0.6) / 0.8 is half the width, so 28 + 50.
    EXPECT_DOUBLE_EQ(*brightnessCursorX(0.6, 28, 100, 0.2), 78);
    EXPECT_FALSE(brightnessCursorX(1.2, 28, 100, 0)) << "past full brightness nothing moves";
}

// An empty entry is the number 0, while nullopt means the text was refused for a character that is
// neither a hex digit nor "#". Accepted numbers keep their low 24 bits, so the 80 in "#80ff0000"
// is dropped, and one too long for 32 bits ends as 0xffffff. "12#34" loses its first character and
// reads as 2, stopping at the "#".
TEST(HexEntry, AcceptsHexDigitsWithOrWithoutTheHash)
{
    struct Case {
        const char* typed;
        std::optional<uint32_t> value;
    } cases[] = {
        { "1F334A", 0x1f334a }, { "#1f334a", 0x1f334a }, { "#1", 0x000001 }, { "", 0 }, { "#", 0 },
        { "#80ff0000", 0xff0000 }, { "#123456789", 0xffffff },
        // A "#" already in the text stays where it is, and the number is read
        // after the text's first character.
        { "#12 345", std::nullopt }, { "#12345g", std::nullopt }, { "xyz", std::nullopt }, { "#-1", std::nullopt }, { "12#34", 0x2 },
    };
    for (auto& c : cases)
        EXPECT_EQ(hexEntryValue(c.typed), c.value) << "'" << c.typed << "'";
}

// The wait runs from the last change that passed, or from the constructor's time at first. A
// refused change does not restart it: the refusals at 50000 and 66666 leave 66667 free to pass.
TEST(RateLimit, PassesOneChangePerWait)
{
    auto at = [](long microseconds) { return timeval { microseconds / 1000000, microseconds % 1000000 }; };
    {
        RateLimit limit(at(0));
        EXPECT_FALSE(limit.pass(at(50000)));
        EXPECT_FALSE(limit.pass(at(66666))) << "exactly the wait is not past it";
        EXPECT_TRUE(limit.pass(at(66667)));
        EXPECT_FALSE(limit.pass(at(66667 + 50000)));
        EXPECT_TRUE(limit.pass(at(66667 + 70000)));
    }
    // A drag of 1,000 events a millisecond apart passes one change in every
    // 67: 14 of them, the first at 67 ms.
    RateLimit limit(at(5000000));
    std::vector<long> passed;
    // Event 66 is 66000 microseconds in and too early, 67 is the first past the wait. The
    // fourteenth pass is at 938, and the next would be at 1005, after the drag has ended.
    for (long event = 1; event <= 1000; ++event) {
        if (limit.pass(at(5000000 + event * 1000)))
            passed.push_back(event);
    }
    ASSERT_EQ(passed.size(), 14u);
    EXPECT_EQ(passed.front(), 67);
    EXPECT_EQ(passed.back(), 14 * 67);
    // Across a second boundary the microseconds borrow.
    RateLimit across(timeval { 9, 990000 });
    // From 9.99 s to 10.05 s is 60000 microseconds, too short; to 10.06 s it is 70000, which
    // passes.
    EXPECT_FALSE(across.pass(timeval { 10, 50000 }));
    EXPECT_TRUE(across.pass(timeval { 10, 60000 }));
}
