// The colour cache file: any bytes read as entries (or as no file), and the
// entries written back read as the same entries with the same colours, so a
// rewrite never loses or changes one it kept.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "library/imaging/ColourCacheFile.h"

using namespace tessaline::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto records = ColourCacheFile::parse(data, size);
    if (!records)
        return 0;
    auto xml = ColourCacheFile::toXML(*records);
    FUZZ_CHECK(xml);
    auto reread = ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(xml->data()), xml->size());
    FUZZ_CHECK(reread);
    size_t written = 0;
    for (const auto& [identifier, entry] : *records) {
        if (!platform::PropertyList::isWritableText(identifier))
            continue;
        ++written;
        auto found = reread->find(identifier);
        FUZZ_CHECK(found != reread->end());
        FUZZ_CHECK(ColourCacheFile::coloursOf(found->second) == ColourCacheFile::coloursOf(entry));
    }
    FUZZ_CHECK(reread->size() == written);
    auto rewritten = ColourCacheFile::toXML(*reread);
    FUZZ_CHECK(rewritten && *rewritten == *xml);
    return 0;
}
