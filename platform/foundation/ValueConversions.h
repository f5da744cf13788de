#pragma once

#include "platform/runtime/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The conversions readers apply to a value fetched from a dictionary, as the
// platform's number and string classes answer them. Nil, and any value that
// is neither a number nor a string, reads as false, 0 or 0.0: a value of an
// unexpected type never stops the reader.
//
// Strings read by their leading text: leading white space is skipped, then an
// optional sign; boolValue is true on a leading "Y", "y", "T", "t" or a
// non-zero digit (after any leading zeros); the numeric readers take the
// leading decimal number and 0 when there is none.
bool boolValue(const Id& value);
long integerValue(const Id& value);
double doubleValue(const Id& value);
float floatValue(const Id& value);

bool boolValueOfText(std::string_view);
long integerValueOfText(std::string_view);
double doubleValueOfText(std::string_view);

}
