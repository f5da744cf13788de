// The imaging subsystem: colour analysis, the light effect and the colour
// cache, with libplist measured in the same binary on the same cache file.
// bench/peers/plist.py parses that file with plistlib.
//
// Artwork: an opaque RGBA image with red = x·255/W, green = y·255/H,
// blue = (x + y)·255/(W + H), each plus noise uniform in −16..16 (clamped)
// from a fixed seed. Cache files: N records under 19-digit identifiers with
// colours from a fixed seed, written by the library's own writer. With
// TESSALINE_BENCH_CACHE_FILE set, the 10,000-record file is also copied
// there for the peers outside this binary.
#include "library/imaging/ColorArtCategory.h"
#include "library/imaging/ColourCache.h"
#include "library/imaging/ColourCacheFile.h"
#include "library/imaging/ImageEffects.h"
#include "SyntheticImage.h"
#include "library/startup/Globals.h"
#include "library/startup/TrackIdentifier.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/String.h"
#include "platform/runtime/RootClass.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

using namespace platform;
using namespace tessaline::imaging;

namespace {

Ref<Image> syntheticArtwork(uint32_t width, uint32_t height, double scale)
{
    return Image::withBitmap(syntheticImage(width, height), scale);
}

// One device root for the whole run, on a phone of scale 2, with the cache
// folder in place; removed at exit.
class BenchDevice {
public:
    static BenchDevice& shared()
    {
        static BenchDevice device;
        return device;
    }

    void setScale(double scale)
    {
        DeviceDescription::Overrides overrides;
        overrides.screenScale = scale;
        DeviceDescription::setOverrides(overrides);
    }

    ~BenchDevice()
    {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

private:
    BenchDevice()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        DevicePath::setRoot(m_root);
        std::filesystem::create_directories(m_root / "Library/Application Support/Tessaline/Cache");
        IDNumberObject = newPlainObject();
        setScale(2);
    }

    std::filesystem::path m_root;
};

std::string identifierOf(uint64_t index)
{
    return std::to_string(1000000000000000000ull + index * 7919);
}

ColourRecords syntheticRecords(size_t count)
{
    std::mt19937 random(7);
    auto colour = [&random] {
        char text[8];
        std::snprintf(text, sizeof text, "#%06x", unsigned(random() & 0xffffff));
        return std::string(text);
    };
    ColourRecords records;
    for (size_t i = 0; i < count; ++i)
        records.emplace(identifierOf(i), ColourRecord { colour(), colour(), colour() });
    return records;
}

// Writes the N-record cache file, the file every cache case and peer reads.
std::string writeCacheFile(size_t count)
{
    BenchDevice::shared();
    std::string xml = *ColourCacheFile::toXML(syntheticRecords(count));
    if (!FileManager::writeAtomically(colourCachePath, xml.data(), xml.size()))
        std::abort();
    if (const char* copy = std::getenv("TESSALINE_BENCH_CACHE_FILE"); copy && count == 10000) {
        FILE* out = std::fopen(copy, "wb");
        if (!out || std::fwrite(xml.data(), 1, xml.size(), out) != xml.size() || std::fclose(out) != 0)
            std::abort();
    }
    return xml;
}

Ref<Image> trackArtwork(const std::string& identifier)
{
    // Tiny, so that the analysis of a miss stays out of the measurement.
    static Ref<Image> artwork = syntheticArtwork(4, 4, 1);
    tessaline::setTrackIdentifierForImage(artwork, String::make(identifier));
    return artwork;
}

void BM_ColorArtScaled(benchmark::State& state)
{
    BenchDevice::shared().setScale(2);
    auto artwork = syntheticArtwork(640, 640, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(colorArt(artwork).get());
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_ColorArtScaled)->Unit(benchmark::kMillisecond);

void BM_ColorArtInitWithImage(benchmark::State& state)
{
    BenchDevice::shared().setScale(2);
    auto artwork = syntheticArtwork(1024, 1024, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorArt::make(artwork).get());
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_ColorArtInitWithImage)->Unit(benchmark::kMillisecond);

void BM_LightEffect(benchmark::State& state)
{
    BenchDevice::shared().setScale(2);
    auto artwork = syntheticArtwork(640, 640, 2); // 320 × 320 points
    for (auto _ : state)
        benchmark::DoNotOptimize(applyLightEffect(artwork).get());
    state.SetItemsProcessed(int64_t(state.iterations()) * 640 * 640);
}
BENCHMARK(BM_LightEffect)->Unit(benchmark::kMillisecond);

void BM_CacheResolveHit(benchmark::State& state)
{
    auto count = size_t(state.range(0));
    writeCacheFile(count);
    auto artwork = trackArtwork(identifierOf(count / 2));
    resolveArtworkColours(artwork, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveArtworkColours(artwork, nullptr).primary.get());
}
BENCHMARK(BM_CacheResolveHit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each iteration is a track never seen before: a record added and the whole
// file written (the file grows by one record an iteration).
void BM_CacheResolveMiss(benchmark::State& state)
{
    auto count = size_t(state.range(0));
    writeCacheFile(count);
    resolveArtworkColours(trackArtwork(identifierOf(0)), nullptr);
    uint64_t next = count;
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveArtworkColours(trackArtwork(identifierOf(next++)), nullptr).primary.get());
}
BENCHMARK(BM_CacheResolveMiss)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PeerLibplistParse(benchmark::State& state)
{
    std::string xml = writeCacheFile(size_t(state.range(0)));
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(xml.data(), uint32_t(xml.size()), &root);
        if (!root)
            state.SkipWithError("libplist did not parse the cache file");
        plist_free(root);
    }
}
BENCHMARK(BM_PeerLibplistParse)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PeerLibplistWrite(benchmark::State& state)
{
    std::string xml = writeCacheFile(size_t(state.range(0)));
    plist_t root = nullptr;
    plist_from_xml(xml.data(), uint32_t(xml.size()), &root);
    for (auto _ : state) {
        char* out = nullptr;
        uint32_t length = 0;
        plist_to_xml(root, &out, &length);
        benchmark::DoNotOptimize(out);
        plist_to_xml_free(out);
    }
    plist_free(root);
}
BENCHMARK(BM_PeerLibplistWrite)->Arg(10000)->Unit(benchmark::kMillisecond);

}
