#include "prefs/colourpicker/PickerRules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tessaline::prefs::picker {

MapGrid mapGrid(double width, double height, double tile)
{
    if (!(tile > 0) || !(width > 0) || !(height > 0))
        return {};
    return { long(std::floor(width / tile)), long(std::floor(height / tile)) };
}

HueSaturation tileColour(const MapGrid& grid, long column, long row, double limit)
{
    if (grid.columns <= 0 || grid.rows < 2)
        return {};
    return { double(column) / double(grid.columns), 1.0 - double(row) / double(grid.rows - 1) * limit };
}

std::optional<HueSaturation> colourAtPoint(double x, double y, double width, double height, double tile, double limit)
{
    if (!(x >= 0 && y >= 0 && x < width && y < height))
        return std::nullopt;
    MapGrid grid = mapGrid(width, height, tile);
    if (grid.columns <= 0 || grid.rows < 2)
        return std::nullopt;
    // A point in the strip past the last whole tile still belongs to it.
    long column = std::min(long(std::floor(x / tile)), grid.columns - 1);
    long row = std::min(long(std::floor(y / tile)), grid.rows - 1);
    return tileColour(grid, column, row, limit);
}

Offset cursorOffset(const MapGrid& grid, HueSaturation colour, double tile, double limit)
{
    // Hue 1, and hues close to it, round to the column past the last: hue
    // wraps, so the nearest tile is the first one.
    double column = std::floor((double(grid.columns) * colour.hue * tile + 0.5 * tile) / tile);
    double x = (column >= double(grid.columns) ? 0 : column) * tile;
    double y = limit > 0 ? std::floor((double(grid.rows - 1) * (1.0 - colour.saturation) / limit * tile + 0.5 * tile) / tile) * tile : 0;
    return { x, y };
}

namespace {

// Hue at full saturation and brightness, as bytes.
void hueBytes(double hue, uint8_t rgb[3])
{
    double h = (hue - std::floor(hue)) * 6.0;
    int sector = int(h) % 6;
    double f = h - std::floor(h);
    double q = 1 - f, t = f;
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = 1, g = t, b = 0; break;
    case 1: r = q, g = 1, b = 0; break;
    case 2: r = 0, g = 1, b = t; break;
    case 3: r = 0, g = q, b = 1; break;
    case 4: r = t, g = 0, b = 1; break;
    default: r = 1, g = 0, b = q; break;
    }
    rgb[0] = uint8_t(std::lround(r * 255));
    rgb[1] = uint8_t(std::lround(g * 255));
    rgb[2] = uint8_t(std::lround(b * 255));
}

}

namespace {

// Pixels of a number of whole tiles.
uint32_t tilePixels(long tiles, double tile, double scale)
{
    return uint32_t(std::lround(double(tiles) * tile * scale));
}

// A bitmap of the map's whole tiles, for its maker to write every pixel of:
// zeroing it first would be a whole extra pass over the largest part of the
// drawing. Null for a map under two tiles high.
std::shared_ptr<platform::Bitmap> mapBitmap(const MapGrid& grid, double tile, double scale)
{
    if (grid.columns <= 0 || grid.rows < 2 || !(scale > 0))
        return nullptr;
    return platform::Bitmap::allocateForOverwrite(tilePixels(grid.columns, tile, scale), tilePixels(grid.rows, tile, scale));
}

}

std::shared_ptr<platform::Bitmap> colourMapBackground(double width, double height, double tile, double scale)
{
    auto bitmap = mapBitmap(mapGrid(width, height, tile), tile, scale);
    if (!bitmap)
        return nullptr;
    constexpr uint8_t black[4] = { 0, 0, 0, 255 };
    uint8_t* first = bitmap->row(0);
    for (uint32_t x = 0; x < bitmap->width(); ++x)
        std::memcpy(first + size_t(x) * 4, black, 4);
    for (uint32_t y = 1; y < bitmap->height(); ++y)
        std::memcpy(bitmap->row(y), first, bitmap->stride());
    return bitmap;
}

std::shared_ptr<platform::Bitmap> colourMapImage(double width, double height, double tile, double limit, double scale)
{
    MapGrid grid = mapGrid(width, height, tile);
    auto bitmap = mapBitmap(grid, tile, scale);
    if (!bitmap)
        return nullptr;
    auto pixels = [&](long tiles) { return tilePixels(tiles, tile, scale); };
    // The columns' hues and pixel edges are the same on every tile row.
    struct Column {
        uint8_t hue[3];
        uint32_t left, right;
    };
    std::vector<Column> columns(size_t(grid.columns));
    for (long column = 0; column < grid.columns; ++column) {
        Column& c = columns[size_t(column)];
        hueBytes(double(column) / double(grid.columns), c.hue);
        c.left = pixels(column);
        c.right = pixels(column + 1);
    }
    // The first pixel row of each tile row: the columns' hues under that
    // row's white, then copied down the tile.
    for (long row = 0; row < grid.rows; ++row) {
        double white = double(row) / double(grid.rows - 1) * limit;
        uint32_t top = pixels(row), bottom = pixels(row + 1);
        // Tiles under a pixel high leave some tile rows without a pixel row.
        if (top == bottom)
            continue;
        uint8_t* first = bitmap->row(top);
        for (const Column& c : columns) {
            uint8_t tilePixel[4];
            for (int channel = 0; channel < 3; ++channel)
                tilePixel[channel] = uint8_t(std::lround(c.hue[channel] * (1 - white) + 255 * white));
            tilePixel[3] = 255;
            for (uint32_t x = c.left; x < c.right; ++x)
                std::memcpy(first + size_t(x) * 4, tilePixel, 4);
        }
        for (uint32_t y = top + 1; y < bottom; ++y)
            std::memcpy(bitmap->row(y), first, bitmap->stride());
    }
    return bitmap;
}

double brightnessAt(double x, double controlLeft, double controlWidth, double lowerLimit)
{
    if (!(controlWidth > 0))
        return 1;
    double p = std::clamp(x - controlLeft, 0.0, controlWidth);
    return (1 - p / controlWidth) * (1 - lowerLimit) + lowerLimit;
}

std::optional<double> brightnessCursorX(double brightness, double controlLeft, double controlWidth, double lowerLimit)
{
    if (!(lowerLimit < 1))
        return std::nullopt;
    double q = 1 - (brightness - lowerLimit) / (1 - lowerLimit);
    if (q < 0)
        return std::nullopt;
    return q * controlWidth + controlLeft;
}

std::optional<uint32_t> hexEntryValue(const std::string& typed)
{
    std::string text = typed.find('#') == std::string::npos ? "#" + typed : typed;
    constexpr std::string_view allowed = "#0123456789ABCDEFabcdef";
    if (text.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    // The number is read as the system's scanner reads a hexadecimal
    // integer: 32 bits, held at the largest value when it overflows.
    uint32_t value = 0;
    for (char c : text.substr(1)) {
        if (c == '#')
            break;
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        if (value > (UINT32_MAX >> 4)) {
            value = UINT32_MAX;
            break;
        }
        value = value * 16 + uint32_t(digit);
    }
    return value & 0xffffff;
}

bool RateLimit::pass(timeval now)
{
    long long elapsed = (long long)(now.tv_sec - m_last.tv_sec) * 1000000 + (now.tv_usec - m_last.tv_usec);
    if (elapsed <= waitMicroseconds)
        return false;
    m_last = now;
    return true;
}

}
