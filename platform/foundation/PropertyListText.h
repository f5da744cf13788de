#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::PropertyListText {

// The texts a property list may hold, in either form: UTF-8 (shortest forms
// only) of the characters XML 1.0 can carry. So no NUL, no control character
// but tab, line feed and carriage return, no surrogate, no U+FFFE or U+FFFF.
// Both readers refuse a file with any other text in a string or key, so that
// whatever was read can be written again as XML and read back the same, and
// so that no C string made of a key or a name is cut short at a NUL.
bool isValid(std::string_view);
bool isCharacter(uint32_t codePoint);

// The length of the valid UTF-8 sequence at the start of `text` (which starts
// with a byte of 0x80 or more), or 0 when it is not one.
size_t validSequenceLength(std::string_view text);

void appendUTF8(std::string& out, uint32_t codePoint);

}
