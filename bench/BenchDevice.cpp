/*
 * Provides a temporary device root and fills it with colour cache files of a chosen size. The
 * first use of the shared device creates the folder and points the platform's paths at it, so that
 * has to happen before any device file is written; the cache writer sees to it itself. Identifiers
 * come from the index and colours from a fixed seed, so equal counts give equal records.
 */
#include "BenchDevice.h"

#include "library/imaging/ColourCache.h"
#include "library/core/Globals.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/runtime/RootClass.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

using namespace platform;
using namespace tessaline::imaging;

BenchDevice& BenchDevice::shared()
{
    // Built on the first call and destroyed at normal exit, which removes the folder. An abort
    // skips the destructor and leaves the folder behind.
    static BenchDevice device;
    return device;
}

BenchDevice::BenchDevice()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string holds the real folder name afterwards.
    if (!mkdtemp(pattern.data()))
        std::abort();
    m_root = pattern;
    DevicePath::setRoot(m_root);
    std::filesystem::create_directories(m_root / "Library/Application Support/Tessaline/Cache");
    IDNumberObject = newPlainObject();
    setScale(2);
}

BenchDevice::~BenchDevice()
{
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
}

void BenchDevice::setScale(double scale)
{
    DeviceDescription::Overrides overrides;
    overrides.screenScale = scale;
    DeviceDescription::setOverrides(overrides);
}

std::string benchTrackIdentifier(uint64_t index)
{
    // Starting at 10^18 keeps the identifiers at 19 digits: index 1 gives 1000000000000007919.
    return std::to_string(1000000000000000000ull + index * 7919);
}

ColourRecords syntheticRecords(size_t count)
{
    std::mt19937 random(7);
    auto colour = [&random] {
        // Room for exactly the hash sign, six digits and the terminator; the mask below keeps it
        // to six.
        char text[8];
        std::snprintf(text, sizeof text, "#%06x", unsigned(random() & 0xffffff));
        return std::string(text);
    };
    ColourRecords records;
    for (size_t i = 0; i < count; ++i)
        records.emplace(benchTrackIdentifier(i), ColourRecord { colour(), colour(), colour() });
    return records;
}

std::string writeCacheFile(size_t count)
{
    BenchDevice::shared();
    std::string xml = *ColourCacheFile::toXML(syntheticRecords(count));
    if (!FileManager::writeAtomically(colourCachePath, xml.data(), xml.size()))
        std::abort();
    // Only the 10000-record file is copied out, and closing is checked too, since buffered bytes
    // may fail only then.
    if (const char* copy = std::getenv("TESSALINE_BENCH_CACHE_FILE"); copy && count == 10000) {
        FILE* out = std::fopen(copy, "wb");
        if (!out || std::fwrite(xml.data(), 1, xml.size(), out) != xml.size() || std::fclose(out) != 0)
            std::abort();
    }
    return xml;
}
