#pragma once

#include "platform/graphics/Color.h"

#include <optional>
#include <string>
#include <string_view>

// The one textual colour form of the system, written "#" and six lower-case
// hexadecimal digits of the truncated 8-bit red, green and blue; read by
// skipping the first character and taking the low 24 bits of a hexadecimal
// number, always opaque. Programs that load the library reach these two
// through its interface table (library/startup/LibraryInterface.h).
// An NSString; nil for nil.
platform::Id colourHexString(const platform::Id& colour);
// A colour for an NSString; the clear colour for nil or anything else.
platform::Id colourFromHexString(const platform::Id& text);

namespace tessaline::imaging {

std::string colourHexText(const platform::Ref<platform::Color>&);
platform::Ref<platform::Color> colourFromHexText(std::string_view);

}
