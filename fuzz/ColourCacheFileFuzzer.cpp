// The colour cache file: any bytes read as records (or none), and the
// records written back read as exactly the records that the file format can
// carry, so a rewrite never loses or changes a record it kept.
#include "FuzzCheck.h"

#include "library/imaging/ColourCacheFile.h"

using namespace tessaline::imaging;

namespace {

bool representable(const std::optional<std::string>& entry)
{
    return !entry || ColourCacheFile::isRepresentable(*entry);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ColourRecords records = ColourCacheFile::parse(data, size);
    ColourRecords writable;
    for (const auto& [identifier, record] : records) {
        if (ColourCacheFile::isRepresentable(identifier) && representable(record.primary) && representable(record.secondary)
            && representable(record.background))
            writable.emplace(identifier, record);
    }
    std::string xml = ColourCacheFile::toXML(records);
    ColourRecords reread = ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    FUZZ_CHECK(reread == writable);
    return 0;
}
