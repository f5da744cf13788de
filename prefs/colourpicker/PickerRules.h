#pragma once

#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/time.h>

// The colour picker's arithmetic, apart from its views: the colour map's
// grid of tiles, the brightness slider's mapping, the hex entry's rule and
// the limit on how often the picker passes a change on.
namespace tessaline::prefs::picker {

// Whole tiles of `tile` points that fit in a map of that size.
struct MapGrid {
    long columns = 0;
    long rows = 0;
};
MapGrid mapGrid(double width, double height, double tile);

struct HueSaturation {
    double hue = 0;
    double saturation = 0;
};
// The colour of tile (column, row): hue from left to right, saturation from
// full in the top row down to 1 - limit in the bottom row.
HueSaturation tileColour(const MapGrid&, long column, long row, double saturationUpperLimit);
// The colour under a point of the map, none outside it.
std::optional<HueSaturation> colourAtPoint(double x, double y, double width, double height, double tile, double saturationUpperLimit);
// The cursor's offset from tile (0, 0) for a colour: always on a whole tile.
struct Offset {
    double x = 0;
    double y = 0;
};
Offset cursorOffset(const MapGrid&, HueSaturation, double tile, double saturationUpperLimit);

// The map's image, columns × tile by rows × tile points at `scale` pixels a
// point, at full brightness; null for a map under two tiles high or one
// that cannot be allocated.
std::shared_ptr<platform::Bitmap> colourMapImage(double width, double height, double tile, double saturationUpperLimit, double scale);
// The black that the map's image is shown over, of the same pixel size.
std::shared_ptr<platform::Bitmap> colourMapBackground(double width, double height, double tile, double scale);

// The slider's brightness for a touch at x: 1 at the control's left edge,
// the lower limit at its right edge, held at the nearest end beyond them.
double brightnessAt(double x, double controlLeft, double controlWidth, double lowerLimit);
// Where the cursor's centre goes for a brightness; none when it lies past
// the full-brightness end.
std::optional<double> brightnessCursorX(double brightness, double controlLeft, double controlWidth, double lowerLimit);

// A typed hex code: "#" is put in front when the text has none; every
// character must then be "#" or a hexadecimal digit (no length check). The
// red, green and blue bytes of the number after the first character, as
// 0xRRGGBB; none when the text is refused. "#" alone gives black.
std::optional<uint32_t> hexEntryValue(const std::string& typed);

// Changes pass at most once per wait; those in between are dropped.
class RateLimit {
public:
    static constexpr long waitMicroseconds = 66666;
    explicit RateLimit(timeval start)
        : m_last(start)
    {
    }
    // Whether a change at `now` is passed on (and becomes the last one).
    bool pass(timeval now);

private:
    timeval m_last;
};

}
