/*
 * Compares the XML of two successive writes, not the values themselves; one parser reads both
 * input and output.
 */
#include "PropertyListRoundTrip.h"

#include "FuzzCheck.h"

#include "platform/foundation/PropertyList.h"

namespace fuzz {

void checkPropertyListRoundTrip(const uint8_t* data, size_t size)
{
    platform::Id value = platform::PropertyList::parse(data, size).valueOr(nullptr);
    // Refused input is an accepted outcome, so it ends without a failure.
    if (!value)
        return;
    auto xml = platform::PropertyList::toXML(value);
    FUZZ_CHECK(xml);
    platform::Id reread = platform::PropertyList::parse(reinterpret_cast<const uint8_t*>(xml->data()), xml->size()).valueOr(nullptr);
    FUZZ_CHECK(reread);
    auto rewritten = platform::PropertyList::toXML(reread);
    FUZZ_CHECK(rewritten && *rewritten == *xml);
}

}
