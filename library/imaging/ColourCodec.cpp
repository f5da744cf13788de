/*
 * Converts colour objects to hex strings and back through the platform's shared text form,
 * settling nil and non-string input itself.
 */
#include "library/imaging/ColourCodec.h"

#include "platform/foundation/String.h"

using namespace platform;

Id colourHexString(const Id& colour)
{
    if (!colour)
        return nullptr;
    return String::make(colourHexText(cast<Color>(colour)));
}

Id colourFromHexString(const Id& text)
{
    auto string = stringValue(text);
    if (!string)
        return Color::clear();
    return colourFromHexText(*string);
}
