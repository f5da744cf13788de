#pragma once

#include <cstdint>
#include <string_view>

namespace tessaline::prefs {

// The number a typed offset stores: the text's leading integer (white space,
// an optional sign, decimal digits up to the first other character; 0
// without digits), kept to its low 32 bits as a signed integer.
int32_t typedOffset(std::string_view text);

}
