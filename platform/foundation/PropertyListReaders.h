#pragma once

#include "platform/foundation/PropertyListBuilder.h"

#include <string_view>

namespace platform::PropertyList {

// Each reads one form into the builder; false when the input is not a whole
// property list of that form or the builder refused a step.
bool readXML(std::string_view text, ValueBuilder&);
bool readBinary(std::string_view bytes, ValueBuilder&);

}
