#pragma once

#include "platform/foundation/Dictionary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Property lists, XML or binary, as runtime values: dictionaries, arrays,
// strings, numbers (boolean, integer, real), data and dates. Anything that is
// not a whole, well-formed property list reads as nil.
namespace PropertyList {

Id parse(const uint8_t* bytes, size_t length);
Id readFile(std::string_view devicePath);
// Nil unless the file's top level is a dictionary.
Ref<Dictionary> readDictionary(std::string_view devicePath);

std::optional<std::string> toXML(const Id& value);
// XML, through FileManager::writeAtomically.
bool writeFile(std::string_view devicePath, const Id& value);

}

}
