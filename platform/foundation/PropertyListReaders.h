#pragma once

#include "platform/foundation/Outcome.h"
#include "platform/foundation/PropertyListBuilder.h"

#include <string_view>

namespace platform::PropertyList {

// Each reads one form into the builder; a failure when the input is not a
// whole property list of that form or the builder refused a step, with the
// reason and where the reader stopped: the line and column in XML, the byte
// offset of the object in the binary form.
Outcome<void> readXML(std::string_view text, ValueBuilder&);
Outcome<void> readBinary(std::string_view bytes, ValueBuilder&);

}
