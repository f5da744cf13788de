// colourHexString and colourFromHexString.
#include "ImagingTestSupport.h"

#include "library/imaging/ColourCodec.h"
#include "platform/foundation/String.h"

#include <cmath>

using namespace platform;
using namespace tessaline::imaging;
using namespace imaging_tests;

namespace {

std::string hexOf(const Ref<Color>& colour)
{
    return stringValue(colourHexString(colour)).value_or("(nil)");
}

TEST(ColourCodec, WritesTruncatedRedGreenBlue)
{
    struct Case {
        Ref<Color> colour;
        const char* text;
    } cases[] = {
        { Color::rgba(1, 0, 0, 1), "#ff0000" },
        { Color::grey(0.5, 1), "#7f7f7f" }, // 127.5 truncates
        { Color::black(), "#000000" },
        { Color::rgba(0.2, 0.4, 0.6, 0.1), "#336699" }, // alpha is not written
        { Color::rgba(0.999, 0.999, 0.999, 1), "#fefefe" },
        { Color::rgba(1.5, -0.1, 0, 1), "#ffffe700" }, // no clamping: the bits overlap as they fall
        { Color::pattern(solidImage(1, 1, { 1, 2, 3, 255 })), "#000000" },
    };
    for (auto& c : cases)
        EXPECT_EQ(hexOf(c.colour), c.text) << c.colour->description();
    EXPECT_FALSE(colourHexString(nullptr));
}

TEST(ColourCodec, ReadsTheLowTwentyFourBitsAfterTheFirstCharacter)
{
    struct Case {
        const char* text;
        int red, green, blue;
    } cases[] = {
        { "#FF0000", 255, 0, 0 },
        { "#FFFF2D55", 255, 45, 85 }, // the leading byte of eight digits is ignored
        { "#2d55", 0, 45, 85 },
        { "#", 0, 0, 0 },
        { "#zz", 0, 0, 0 },
        { "", 0, 0, 0 },
        { "#123456789", 255, 255, 255 }, // overflow: all bits set
        { "#ffffffffffffffffffff12", 255, 255, 255 },
        { "#  ff8000", 255, 128, 0 },    // leading white space is skipped
        { "#\t\nff8000", 255, 128, 0 },
        { "#ff 8000", 0, 0, 255 },       // digits stop at the space
        { " ff8000", 255, 128, 0 },      // the first character is skipped whatever it is
        { "ff8000", 15, 128, 0 },
        { "#0x00ff00", 0, 255, 0 },
        { "#0X00FF00", 0, 255, 0 },
        { "#0xzz", 0, 0, 0 },
        { "#0xff0000", 255, 0, 0 },
        { "#1ff0000ff", 255, 255, 255 }, // nine digits overflow: not the low bits
        { "\xc2\xa3" "abcdef", 171, 205, 239 },     // a two-byte first character
        { "\xf0\x9f\x98\x80" "abcdef", 0, 0, 0 },   // half a surrogate pair is no digit
    };
    for (auto& c : cases) {
        auto colour = cast<Color>(colourFromHexString(String::make(c.text)));
        SCOPED_TRACE(c.text);
        expectColour(colour, c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1);
    }
}

TEST(ColourCodec, NilAndNonStringsReadAsClear)
{
    expectColour(cast<Color>(colourFromHexString(nullptr)), 0, 0, 0, 0);
    expectColour(cast<Color>(colourFromHexString(Color::white())), 0, 0, 0, 0);
}

TEST(ColourCodec, RoundTripTruncatesToEightBitsAndOpaque)
{
    for (auto colour : { Color::rgba(0.1, 0.55, 0.999, 0.3), Color::grey(0.25, 1), Color::rgba(1, 1, 1, 0), Color::rgba(0.0039, 0.004, 0.5, 1) }) {
        double r, g, b, a;
        colour->getRGBA(r, g, b, a);
        auto back = cast<Color>(colourFromHexString(colourHexString(colour)));
        SCOPED_TRACE(colour->description());
        expectColour(back, std::trunc(r * 255) / 255, std::trunc(g * 255) / 255, std::trunc(b * 255) / 255, 1);
    }
}

}
