#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Parses the bytes as a property list; when they give a value, that value
// must write as XML, and what it writes must read back as a value that writes
// the same XML again (a file the system writes is one it can read).
void checkPropertyListRoundTrip(const uint8_t* data, size_t size);

}
