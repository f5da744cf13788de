/*
 * Writes a starter theme that can be checked and previewed at once: for each family a metrics list
 * and four generated pictures, then a text for the author. One table of frames feeds both the
 * metrics and the picture sizes, so the two agree. write expects the theme folder to exist, as
 * only the family folders are made here. A failure throws a VerbError and leaves the files written
 * so far in place.
 */
#include "sim/ThemeSkeleton.h"

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/ImageCodec.h"
#include "sim/ThemeCheck.h"
#include "sim/VerbError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace fs = std::filesystem;
using namespace platform;

namespace sim::ThemeSkeleton {

namespace {

// In points. In the layout table x and y count from the screen's centre, so they are negative up
// and to the left; the picture code uses only width and height.
struct Frame {
    double x, y, width, height;
};

// Where the lock screens leave room for the cover, measured on the hosts:
// on the 568-point phone the date ends at 122 and the media controls start
// at 328; on the 480-point one (where LegacyOffset moves the cover down) at
// 112 and 304; on the pad at 202 and 694 upright, 202 and 438 in landscape,
// both 64 points above the middle. Each cover keeps 8 points clear of them.
struct Layout {
    const char* family;
    Frame artwork;
    Frame back; // the overlay takes the same frame
    // On the 480-point phone the middle is 240, so the back's top is 240 - 154 + 34 = 120 and its
    // bottom 296: 8 points clear of 112 and 304.
    double legacyOffset;
    // Centres the cover in the Music app's artwork area (320 × 320 points,
    // anchored a third of the way down, on a phone; 500 × 500 anchored at
    // 500 / 1.9 on a pad).
    double musicOffset;
};
// The tightest case for the pad is landscape, with its middle at 384: the back runs from 210 to
// 430, between 202 and 438. Changing a frame means working these sums out again for each screen,
// along with both offsets.
constexpr Layout layouts[] = {
    { "iPhone", { -80, -146, 160, 160 }, { -88, -154, 176, 176 }, 34, 119 },
    { "iPad", { -100, -164, 200, 200 }, { -110, -174, 220, 220 }, 0, 51 },
};
constexpr double pictureScale = 2;
constexpr double cornerRadius = 12; // points

void writeFile(const fs::path& path, const void* bytes, size_t length)
{
    // Cleared so that an error left by an earlier call is not given as the reason. A stream that
    // failed to open ignores the write and fails at the flush, so the one test below covers
    // opening, writing and flushing.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), std::streamsize(length));
    if (!out.flush())
        throw VerbError::failure("cannot write " + path.string() + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// A picture of a frame's size at scale 2, each pixel's straight RGBA from
// `paint` (its point within the frame); stored premultiplied.
template<typename Paint>
void writePicture(const fs::path& path, const Frame& frame, Paint paint)
{
    auto width = uint32_t(std::lround(frame.width * pictureScale));
    auto height = uint32_t(std::lround(frame.height * pictureScale));
    auto bitmap = Bitmap::allocate(width, height);
    if (!bitmap)
        throw VerbError::failure("no memory for " + path.string());
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = bitmap->row(y);
        for (uint32_t x = 0; x < width; ++x) {
            // Samples the middle of each pixel: across 320 pixels the points run from 0.25 to
            // 159.75, which keeps the shapes symmetric.
            auto [r, g, b, a] = paint((x + 0.5) / pictureScale, (y + 0.5) / pictureScale);
            // Integer premultiplying rounds down: 235 at alpha 220 is stored as 202. The painters
            // must return values from 0 to 255, because the cast would wrap others.
            row[x * 4 + 0] = uint8_t(r * a / 255);
            row[x * 4 + 1] = uint8_t(g * a / 255);
            row[x * 4 + 2] = uint8_t(b * a / 255);
            row[x * 4 + 3] = uint8_t(a);
        }
    }
    auto png = ImageCodec::encodePNG(*Image::withBitmap(std::move(bitmap), pictureScale), ImageCodec::PngForm::Small);
    if (!png)
        throw VerbError::failure("cannot encode " + path.string());
    writeFile(path, png->data(), png->size());
}

// Whether a point of a frame is inside its rounded rectangle.
bool insideRounded(const Frame& frame, double x, double y, double radius = cornerRadius)
{
    // dx and dy tell how far the point lies beyond the corner circle's centre, and are 0 along the
    // straight parts. With radius 12, (4, 4) gives 64 + 64 = 128, within 144, while (1, 1) gives
    // 242 and is outside. Points beyond the frame give more than the radius and fail too, which
    // the overlay's edge relies on.
    double dx = std::max({ radius - x, x - (frame.width - radius), 0.0 });
    double dy = std::max({ radius - y, y - (frame.height - radius), 0.0 });
    return dx * dx + dy * dy <= radius * radius;
}

struct Rgba {
    int r, g, b, a;
};

// The five file names have to match themeFileNames in sim/ThemeCheck.h. A family folder that
// already exists is no error, and files of these names in it are overwritten.
void writeFamily(const fs::path& folder, const Layout& layout)
{
    std::error_code failure;
    fs::create_directory(folder, failure);
    if (failure)
        throw VerbError::failure("cannot make " + folder.string() + ": " + failure.message());
    auto n = [](double value) { return Id(Number::make(value)); };
    Dictionary::Entries metrics {
        { "ArtworkOriginX", n(layout.artwork.x) }, { "ArtworkOriginY", n(layout.artwork.y) }, { "ArtworkSizeX", n(layout.artwork.width) }, { "ArtworkSizeY", n(layout.artwork.height) },
        { "BackOriginX", n(layout.back.x) }, { "BackOriginY", n(layout.back.y) }, { "BackSizeX", n(layout.back.width) }, { "BackSizeY", n(layout.back.height) },
        { "OverlayOriginX", n(layout.back.x) }, { "OverlayOriginY", n(layout.back.y) }, { "OverlaySizeX", n(layout.back.width) }, { "OverlaySizeY", n(layout.back.height) },
        { "LegacyOffset", n(layout.legacyOffset) }, { "MusicOffset", n(layout.musicOffset) },
    };
    auto xml = PropertyList::toXML(Dictionary::make(std::move(metrics)));
    if (!xml)
        throw VerbError::failure("cannot write the metrics of " + folder.string());
    writeFile(folder / "Metrics.plist", xml->data(), xml->size());

    const Frame& artwork = layout.artwork;
    const Frame& back = layout.back;
    writePicture(folder / "Mask.png", artwork, [&](double x, double y) {
        return insideRounded(artwork, x, y) ? Rgba { 255, 255, 255, 255 } : Rgba { 0, 0, 0, 0 };
    });
    writePicture(folder / "Background.png", back, [&](double x, double y) {
        // On the phone the back reaches 8 points past the artwork, so a radius of 12 + 8 = 20
        // gives both corners the same centre.
        return insideRounded(back, x, y, cornerRadius + 8) ? Rgba { 40, 44, 52, 255 } : Rgba { 0, 0, 0, 0 };
    });
    // A thin light edge around the artwork, clear inside it.
    double inset = artwork.x - back.x;
    constexpr double edgeWidth = 2;
    Frame outside { 0, 0, artwork.width + 2 * edgeWidth, artwork.height + 2 * edgeWidth };
    writePicture(folder / "Overlay.png", back, [&](double x, double y) {
        double ax = x - inset, ay = y - inset;
        // The edge is what lies inside the grown rectangle but outside the artwork. On the phone,
        // the point (7, 88) becomes (-1, 80): inside the first, outside the second, so it is
        // painted.
        bool onEdge = insideRounded(outside, ax + edgeWidth, ay + edgeWidth, cornerRadius + edgeWidth) && !insideRounded(artwork, ax, ay);
        return onEdge ? Rgba { 235, 235, 240, 220 } : Rgba { 0, 0, 0, 0 };
    });
    writePicture(folder / "Default.png", artwork, [&](double x, double y) {
        // A diagonal grey from 70 at the top left to just under 130 at the bottom right, so the
        // extra 20 of blue stays well below 255.
        int shade = int(70 + 60 * (x + y) / (artwork.width + artwork.height));
        return Rgba { shade, shade, shade + 20, 255 };
    });
}

// The text repeats the metric keys, file names, verbs and options, so a change to any of those has
// to be made here as well.
constexpr const char* notes = R"(This folder is a Tessaline theme: one folder per device family, each
read by the library as it stands.

iPhone/ and iPad/ (the names exactly so: the device's names are
case-sensitive) each hold:

  Metrics.plist   where the three layers go, in points around the centre
                  of the screen (x to the right, y down):
      ArtworkOriginX, ArtworkOriginY, ArtworkSizeX, ArtworkSizeY
                  the track's artwork, cut out by Mask.png
      BackOriginX, BackOriginY, BackSizeX, BackSizeY
                  Background.png, behind the artwork
      OverlayOriginX, OverlayOriginY, OverlaySizeX, OverlaySizeY
                  Overlay.png, in front of the artwork
      LegacyOffset  points the cover moves down on 480-point-tall phones,
                  whose lock screen is shorter (no effect on pads)
      MusicOffset   points the cover moves down in the Music app
  Mask.png        the artwork's shape: its alpha channel shows (opaque) or
                  hides (clear) the artwork; stretched to the artwork frame
  Background.png  drawn into the back frame
  Overlay.png     drawn into the overlay frame, over the artwork
  Default.png     the artwork shown while a track has none

The pictures are drawn at scale 2: twice the frame's size in pixels (a
frame of 160 × 160 points takes a 320 × 320 picture). A theme picture may
have at most 2048 × 1536 pixels (3145728), whatever its shape.

The frames here keep clear of the clock and date above and of the media
controls below on the 568- and 480-point phones and on the pad in both
orientations.

Try it:
  tessaline-sim theme-check THIS-FOLDER
  tessaline-sim lockscreen --theme-dir THIS-FOLDER --out phone.png
  tessaline-sim --device iphone-480 lockscreen --theme-dir THIS-FOLDER --out short.png
  tessaline-sim --device ipad music --theme-dir THIS-FOLDER --out pad.png
  tessaline-sim gallery --theme-dir THIS-FOLDER --out gallery
Ship it:
  tessaline-sim theme-package THIS-FOLDER --out my-theme.deb
This text is for you: the library never reads it and theme-package leaves
it out.
)";

}

void writeNotes(const fs::path& folder)
{
    // strlen counts bytes, as writeFile needs, so a character such as × that takes several bytes
    // is written whole; the closing zero is left out.
    writeFile(folder / themeNotesFileName, notes, std::strlen(notes));
}

void write(const fs::path& folder)
{
    for (auto& layout : layouts)
        writeFamily(folder / layout.family, layout);
    writeNotes(folder);
}

}
