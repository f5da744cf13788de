// One track change on the lock screen: the host's media controller receives
// new now-playing information (setNowPlayingInfo:) with a 1000 × 1000 JPEG
// artwork, on a phone of scale 2, with a theme, "ArtworkBG" and
// "colourFromArtwork" on and a colour cache of 1,000 records, through to the
// state after the change (the cross-dissolves are not waited for). The host
// runs in this process as it does on the device: its classes, the plug-in
// opened from the device root, the library's lock-screen hooks installed
// before the host starts.
//
//   LockTrackChange/miss   a new track: its artwork analysed at its own
//                          1000² pixels and its record written
//   LockTrackChange/hit    a track with a record
//   LockTrackChangePart/*  the pixel work of a change on its own, to show
//                          where the time goes: decode, change detection
//                          (one JPEG encoding at quality 0.01), backdrop
//                          (320 × 320 points at scale 2, blurred), analysis,
//                          cache (a record written among 1,000)
//
// The artwork is the synthetic image at quality 0.8; with
// TESSALINE_BENCH_ARTWORK_FILE set it is copied there for
// bench/peers/lockscreen.py.
//
// A process boots one lock screen: these cases need it restyled, the render
// of LockScreen.cpp boots it stock, so scripts/bench runs the two in
// processes of their own (--benchmark_filter).
#include "BenchDevice.h"
#include "RestyledHosts.h"
#include "SyntheticImage.h"

#include "hosts/drivers/LockScreenDriver.h"
#include "library/imaging/ColourCache.h"
#include "library/imaging/ImageEffects.h"
#include "library/imaging/ImageScale.h"
#include "library/imaging/SLColorArt.h"
#include "library/core/TrackIdentifier.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;
namespace driver = springboard::LockScreenDriver;

namespace {

constexpr size_t cacheRecords = 1000;
constexpr uint32_t artworkSide = 1000;

// Two artworks that encode apart, so that every change is one.
struct Artworks {
    std::vector<uint8_t> jpeg[2];
};

const Artworks& artworks()
{
    static Artworks made = [] {
        auto bitmap = syntheticImage(artworkSide, artworkSide);
        auto mirrored = Bitmap::allocate(artworkSide, artworkSide);
        for (uint32_t y = 0; y < artworkSide; ++y)
            for (uint32_t x = 0; x < artworkSide; ++x)
                std::copy_n(bitmap->row(y) + (artworkSide - 1 - x) * 4, 4, mirrored->row(y) + x * 4);
        Artworks result { { *ImageCodec::encodeJPEG(*Image::withBitmap(bitmap, 1), 0.8), *ImageCodec::encodeJPEG(*Image::withBitmap(mirrored, 1), 0.8) } };
        if (const char* copy = std::getenv("TESSALINE_BENCH_ARTWORK_FILE")) {
            FILE* out = std::fopen(copy, "wb");
            if (!out || std::fwrite(result.jpeg[0].data(), 1, result.jpeg[0].size(), out) != result.jpeg[0].size() || std::fclose(out) != 0)
                std::abort();
        }
        return result;
    }();
    return made;
}

// The locked lock screen with music playing, once per process: the demo
// theme "Picture Disc", both backdrops' preferences on, on 7.1. False when
// the process booted a lock screen without the library already.
bool bootLockScreen()
{
    static bool booted = [] {
        if (!RestyledHosts::bootLockScreen())
            return false;
        driver::play({ artworks().jpeg[1], 1, "Tide Pools", "The Harbour", "Low Water", 215, 42, false });
        driver::runFor(driver::settleTime);
        return true;
    }();
    return booted;
}

Ref<Dictionary> information(size_t artwork, const std::string& identifier)
{
    auto info = Dictionary::make();
    info->setObject("title", String::make("Tide Pools"));
    info->setObject("artworkData", Data::make(artworks().jpeg[artwork]));
    info->setObject("uniqueIdentifier", Number::make(int64_t(std::stoll(identifier))));
    return info;
}

using RestyledHosts::bootedElsewhere;
using RestyledHosts::settle;

void LockTrackChangeMiss(benchmark::State& state)
{
    if (!bootLockScreen()) {
        state.SkipWithError(bootedElsewhere);
        return;
    }
    writeCacheFile(cacheRecords);
    Id media = send<Id>(objc_getClass("SBMediaController"), "sharedInstance");
    uint64_t next = cacheRecords;
    size_t artwork = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto info = information(artwork ^= 1, benchTrackIdentifier(next++));
        state.ResumeTiming();
        send(media, "setNowPlayingInfo:", info);
        settle(state);
    }
}
BENCHMARK(LockTrackChangeMiss)->Name("LockTrackChange/miss")->Unit(benchmark::kMillisecond);

void LockTrackChangeHit(benchmark::State& state)
{
    if (!bootLockScreen()) {
        state.SkipWithError(bootedElsewhere);
        return;
    }
    writeCacheFile(cacheRecords);
    Id media = send<Id>(objc_getClass("SBMediaController"), "sharedInstance");
    Ref<Dictionary> infos[2] = { information(0, benchTrackIdentifier(10)), information(1, benchTrackIdentifier(20)) };
    size_t artwork = 0;
    for (auto _ : state) {
        send(media, "setNowPlayingInfo:", infos[artwork ^= 1]);
        settle(state);
    }
}
BENCHMARK(LockTrackChangeHit)->Name("LockTrackChange/hit")->Unit(benchmark::kMillisecond);

// The artwork now shown sent again, as the media server does on every play,
// pause and seek: the same bytes are no change, known without a decode.
void LockTrackChangeSameArtwork(benchmark::State& state)
{
    if (!bootLockScreen()) {
        state.SkipWithError(bootedElsewhere);
        return;
    }
    writeCacheFile(cacheRecords);
    Id media = send<Id>(objc_getClass("SBMediaController"), "sharedInstance");
    auto info = information(0, benchTrackIdentifier(10));
    send(media, "setNowPlayingInfo:", info);
    driver::runFor(0.5);
    for (auto _ : state)
        send(media, "setNowPlayingInfo:", info);
}
BENCHMARK(LockTrackChangeSameArtwork)->Name("LockTrackChange/sameArtwork")->Unit(benchmark::kMillisecond);

Ref<Image> decodedArtwork()
{
    static Ref<Image> image = ImageCodec::decode(artworks().jpeg[0].data(), artworks().jpeg[0].size()).valueOr(nullptr);
    return image;
}

void PartDecode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageCodec::decode(artworks().jpeg[0].data(), artworks().jpeg[0].size()).valueOr(nullptr).get());
}
BENCHMARK(PartDecode)->Name("LockTrackChangePart/decode")->Unit(benchmark::kMillisecond);

void PartChangeDetection(benchmark::State& state)
{
    auto image = decodedArtwork();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageCodec::encodeJPEG(*image, 0.01));
}
BENCHMARK(PartChangeDetection)->Name("LockTrackChangePart/changeDetection")->Unit(benchmark::kMillisecond);

void PartBackdrop(benchmark::State& state)
{
    BenchDevice::shared().setScale(2);
    auto image = decodedArtwork();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessaline::imaging::musicDarkBlurredImage(tessaline::imaging::scaledToSize(image, { 320, 320 })).get());
}
BENCHMARK(PartBackdrop)->Name("LockTrackChangePart/backdrop")->Unit(benchmark::kMillisecond);

void PartAnalysis(benchmark::State& state)
{
    auto image = decodedArtwork();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessaline::imaging::ColorArt::make(image).get());
}
BENCHMARK(PartAnalysis)->Name("LockTrackChangePart/analysis")->Unit(benchmark::kMillisecond);

// The record of a new track written among 1,000 (the analysis of a 4 × 4
// image aside).
void PartCache(benchmark::State& state)
{
    writeCacheFile(cacheRecords);
    auto tiny = Image::withBitmap(syntheticImage(4, 4), 1);
    uint64_t next = cacheRecords;
    for (auto _ : state) {
        tessaline::core::setTrackIdentifierForImage(tiny, String::make(benchTrackIdentifier(next++)));
        benchmark::DoNotOptimize(tessaline::imaging::resolveArtworkColours(tiny, tessaline::core::trackIdentifierForImage(tiny), tessaline::imaging::ColourSource::RecordFirst).primary.get());
    }
}
BENCHMARK(PartCache)->Name("LockTrackChangePart/cache")->Unit(benchmark::kMillisecond);

}

namespace {

// A figure of /proc/self/status ("VmRSS:", "VmHWM:"), in KiB; -1 without it.
long statusKiB(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long value = -1;
    size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0)
            value = std::atol(line + length);
    std::fclose(status);
    return value;
}

// Forgets the peak so far, so that the next one read is that of what
// follows.
bool resetPeak()
{
    FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear)
        return false;
    bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

// The largest artwork the decoder takes, a smooth picture as a JPEG; two
// that encode apart.
std::vector<uint8_t> largestArtwork(bool mirrored)
{
    constexpr uint32_t side = 3072;
    static_assert(uint64_t(side) * side == ImageCodec::artworkLimit.pixels);
    auto bitmap = Bitmap::allocate(side, side);
    for (uint32_t y = 0; y < side; ++y) {
        uint8_t* row = bitmap->row(y);
        for (uint32_t x = 0; x < side; ++x) {
            row[x * 4] = uint8_t((mirrored ? side - 1 - x : x) * 255 / side);
            row[x * 4 + 1] = uint8_t(y * 255 / side);
            row[x * 4 + 2] = 128;
            row[x * 4 + 3] = 255;
        }
    }
    return *ImageCodec::encodeJPEG(*Image::withBitmap(bitmap, 1), 0.85);
}

// A track change with the largest artwork, the one before it as large: the
// counter "peakMiB" is how far the resident set rose above where it stood
// before the change (the change's transitions run out in it, so the
// artwork they replace is freed), "bitmapMiB" one decoded artwork.
void LockTrackChangeLargest(benchmark::State& state)
{
    if (!bootLockScreen()) {
        state.SkipWithError(bootedElsewhere);
        return;
    }
    static const std::vector<uint8_t> artworks[2] = { largestArtwork(false), largestArtwork(true) };
    Id media = send<Id>(objc_getClass("SBMediaController"), "sharedInstance");
    auto change = [&media](size_t artwork, uint64_t track) {
        auto info = information(0, benchTrackIdentifier(track));
        info->setObject("artworkData", Data::make(artworks[artwork]));
        send(media, "setNowPlayingInfo:", info);
        driver::runFor(driver::settleTime);
    };
    change(1, 5000);
    double peak = 0;
    uint64_t track = 5001;
    size_t artwork = 1;
    for (auto _ : state) {
        long before = statusKiB("VmRSS:");
        if (before < 0 || !resetPeak()) {
            state.SkipWithError("this system does not report the resident set's peak");
            return;
        }
        change(artwork ^= 1, track++);
        peak = std::max(peak, double(statusKiB("VmHWM:") - before) / 1024);
    }
    state.counters["peakMiB"] = peak;
    state.counters["bitmapMiB"] = double(ImageCodec::artworkLimit.pixels * 4) / (1 << 20);
}
BENCHMARK(LockTrackChangeLargest)->Name("LockTrackChange/largest")->Iterations(3)->Unit(benchmark::kMillisecond);

}
