// XML property lists (preferences, metrics, the cache, filter plists): any
// bytes read as a value or as nil within the reader's limits, and a value
// read is one that writes and reads back unchanged.
#include "FuzzTarget.h"
#include "PropertyListRoundTrip.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Binary property lists are the other target's.
    if (size >= 6 && std::memcmp(data, "bplist", 6) == 0)
        return -1;
    fuzz::checkPropertyListRoundTrip(data, size);
    return 0;
}
