// One track change in the Music app: the now-playing controller creates the
// content view for a new item whose artwork is a 600 × 600 JPEG, on a phone
// of scale 2, with the theme "Instant Photo", "MusicArtworkBG" on with the
// dark backdrop ("MusicBackgroundMode" 0), "MusicColourFromArtwork" on and a
// colour cache of 1,000 records, through to the colours applied (the
// cross-dissolves and colour animations are not waited for). The host runs
// in this process as it does on the device: its classes first, then the
// library's Music hooks, then the app.
//
//   MusicTrackChange/miss   a new track: its artwork analysed and its record
//                           written
//   MusicTrackChange/hit    a track with a record
//   MusicTrackChangePart/*  the pixel work of a change on its own, to show
//                           where the time goes: decode (the item's
//                           albumImageWithSize:), normalise (scaledToSize: to
//                           320 × 320 points), backdrop (the dark blur of
//                           those), analysis (SLColorArt of those); the
//                           cache write is LockTrackChangePart/cache's
//
// With TESSALINE_BENCH_MUSIC_ARTWORK_FILE set, the artwork is copied there
// for bench/peers/music.py.
//
// A process boots one host: scripts/bench runs these cases in a process of
// their own (--benchmark_filter).
#include "BenchDevice.h"
#include "RestyledHosts.h"
#include "SyntheticImage.h"

#include "hosts/drivers/MusicDriver.h"
#include "library/imaging/ImageEffects.h"
#include "library/imaging/ImageScale.h"
#include "library/imaging/SLColorArt.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Message.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform;
namespace fs = std::filesystem;
namespace driver = music::MusicDriver;

namespace {

constexpr size_t cacheRecords = 1000;
constexpr uint32_t artworkSide = 600;

const std::vector<uint8_t>& artwork()
{
    static std::vector<uint8_t> jpeg = [] {
        auto encoded = *ImageCodec::encodeJPEG(*Image::withBitmap(syntheticImage(artworkSide, artworkSide), 1), 0.8);
        if (const char* copy = std::getenv("TESSALINE_BENCH_MUSIC_ARTWORK_FILE")) {
            FILE* out = std::fopen(copy, "wb");
            if (!out || std::fwrite(encoded.data(), 1, encoded.size(), out) != encoded.size() || std::fclose(out) != 0)
                std::abort();
        }
        return encoded;
    }();
    return jpeg;
}

music::Track track(uint64_t persistentID)
{
    return { artwork(), persistentID, "Tide Pools", "The Harbour", "Low Water", 215, 3, false, std::nullopt, nullptr };
}

// The Music app showing its now-playing screen with one item played, once
// per process. False when the process booted another host first.
bool bootMusic()
{
    static bool booted = [] {
        if (!RestyledHosts::bootMusic())
            return false;
        driver::play(track(1));
        driver::runFor(driver::settleTime);
        return true;
    }();
    return booted;
}

using RestyledHosts::bootedElsewhere;
using RestyledHosts::settle;

void MusicTrackChangeMiss(benchmark::State& state)
{
    if (!bootMusic()) {
        state.SkipWithError(bootedElsewhere);
        return;
    }
    writeCacheFile(cacheRecords);
    uint64_t next = cacheRecords;
    for (auto _ : state) {
        state.PauseTiming();
        auto item = track(std::stoull(benchTrackIdentifier(next++)));
        state.ResumeTiming();
        driver::play(item);
        settle(state);
    }
}
BENCHMARK(MusicTrackChangeMiss)->Name("MusicTrackChange/miss")->Unit(benchmark::kMillisecond);

void MusicTrackChangeHit(benchmark::State& state)
{
    if (!bootMusic()) {
        state.SkipWithError(bootedElsewhere);
        return;
    }
    writeCacheFile(cacheRecords);
    music::Track items[2] = { track(std::stoull(benchTrackIdentifier(10))), track(std::stoull(benchTrackIdentifier(20))) };
    size_t which = 0;
    for (auto _ : state) {
        driver::play(items[which ^= 1]);
        settle(state);
    }
}
BENCHMARK(MusicTrackChangeHit)->Name("MusicTrackChange/hit")->Unit(benchmark::kMillisecond);

Ref<Image> decodedArtwork()
{
    static Ref<Image> image = ImageCodec::decode(artwork().data(), artwork().size()).valueOr(nullptr);
    return image;
}

Ref<Image> normalisedArtwork()
{
    BenchDevice::shared().setScale(2);
    static Ref<Image> image = tessaline::imaging::scaledToSize(decodedArtwork(), { 320, 320 });
    return image;
}

void PartDecode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageCodec::decode(artwork().data(), artwork().size()).valueOr(nullptr).get());
}
BENCHMARK(PartDecode)->Name("MusicTrackChangePart/decode")->Unit(benchmark::kMillisecond);

void PartNormalise(benchmark::State& state)
{
    BenchDevice::shared().setScale(2);
    auto image = decodedArtwork();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessaline::imaging::scaledToSize(image, { 320, 320 }).get());
}
BENCHMARK(PartNormalise)->Name("MusicTrackChangePart/normalise")->Unit(benchmark::kMillisecond);

void PartBackdrop(benchmark::State& state)
{
    auto image = normalisedArtwork();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessaline::imaging::musicDarkBlurredImage(image).get());
}
BENCHMARK(PartBackdrop)->Name("MusicTrackChangePart/backdrop")->Unit(benchmark::kMillisecond);

void PartAnalysis(benchmark::State& state)
{
    auto image = normalisedArtwork();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessaline::imaging::ColorArt::make(image).get());
}
BENCHMARK(PartAnalysis)->Name("MusicTrackChangePart/analysis")->Unit(benchmark::kMillisecond);

}
