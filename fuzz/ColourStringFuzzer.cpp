// Colour strings as the settings and the cache hold them: any text reads as
// an opaque colour, and that colour writes as "#" and six lower-case hex
// digits that read back as the same colour.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "library/imaging/ColourCodec.h"

#include <string_view>

using namespace platform;
using namespace tessaline::imaging;

namespace {

bool isColourString(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (char c : text.substr(1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Ref<Color> colour = colourFromHexText(text);
    FUZZ_CHECK(colour);
    FUZZ_CHECK(colour->alpha() == 1);
    std::string written = colourHexText(colour);
    FUZZ_CHECK(isColourString(written));
    FUZZ_CHECK(colourFromHexText(written)->isEqual(*colour));
    FUZZ_CHECK(colourHexText(colourFromHexText(written)) == written);
    return 0;
}
