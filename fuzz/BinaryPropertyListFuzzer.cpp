// Binary property lists: any bytes after the "bplist00" magic read as a
// value or as nil within the reader's limits (object count, references,
// depth), and a value read is one that writes as XML and reads back
// unchanged.
#include "FuzzTarget.h"
#include "PropertyListRoundTrip.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || std::memcmp(data, "bplist00", 8) != 0)
        return -1;
    fuzz::checkPropertyListRoundTrip(data, size);
    return 0;
}
