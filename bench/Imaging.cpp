// The imaging subsystem: colour analysis, the light effect and the colour
// cache, with libplist measured in the same binary on the same cache file.
// bench/peers/plist.py parses that file with plistlib.
//
// Artwork: the synthetic image (SyntheticImage.h). Cache files: those of
// BenchDevice.h. With TESSALINE_BENCH_CACHE_FILE set, the 10,000-record file
// is also copied there for the peers outside this binary.
#include "library/imaging/ColorArtCategory.h"
#include "library/imaging/ColourCache.h"
#include "library/imaging/ColourCacheFile.h"
#include "library/imaging/ImageEffects.h"
#include "BenchDevice.h"
#include "SyntheticImage.h"
#include "library/core/Globals.h"
#include "library/core/TrackIdentifier.h"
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

Ref<Image> trackArtwork(const std::string& identifier)
{
    // Tiny, so that the analysis of a miss stays out of the measurement.
    static Ref<Image> artwork = syntheticArtwork(4, 4, 1);
    tessaline::core::setTrackIdentifierForImage(artwork, String::make(identifier));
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
    auto artwork = trackArtwork(benchTrackIdentifier(count / 2));
    resolveArtworkColours(artwork, tessaline::core::trackIdentifierForImage(artwork), ColourSource::RecordFirst);
    for (auto _ : state)
        benchmark::DoNotOptimize(resolveArtworkColours(artwork, tessaline::core::trackIdentifierForImage(artwork), ColourSource::RecordFirst).primary.get());
}
BENCHMARK(BM_CacheResolveHit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each iteration analyses a track and stores its record, as a miss does: the
// lock screen's artwork changed for the same track, so the record is stored
// again and the file keeps exactly the N records it is named for. The
// process's first read of the file and its first store come before the
// timing, as the hit's first read does: a host pays them once
// (BM_ReadCacheOurs measures the read), and timed with the stores they would
// be most of a run of few iterations.
void BM_CacheResolveMiss(benchmark::State& state)
{
    auto count = size_t(state.range(0));
    writeCacheFile(count);
    auto artwork = trackArtwork(benchTrackIdentifier(count / 2));
    resolveArtworkColours(artwork, tessaline::core::trackIdentifierForImage(artwork), ColourSource::Analysis);
    for (auto _ : state) {
        benchmark::DoNotOptimize(resolveArtworkColours(artwork, tessaline::core::trackIdentifierForImage(artwork), ColourSource::Analysis).primary.get());
    }
}
BENCHMARK(BM_CacheResolveMiss)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_PeerLibplistWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}
