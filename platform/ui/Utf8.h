#pragma once

#include <string>
#include <string_view>

namespace platform::Utf8 {

// The text with every byte that does not start a valid UTF-8 sequence
// (overlong forms, surrogates and code points past U+10FFFF included)
// replaced by U+FFFD, so that text from outside can be handed to cairo or
// written into JSON.
std::string repaired(std::string_view);

// The byte length of each code point of valid UTF-8 text, in order: where a
// text may be cut.
size_t codePointLength(std::string_view validText);

}
