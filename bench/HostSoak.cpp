// A host that runs all day: the lock screen and the Music app live as long
// as the phone is on, so each takes 10,000 track changes here and must not
// grow. Artwork comes from a small rotating set of 320² JPEGs; the colour
// cache starts with 1,000 records; colours and backdrops are on (the lock
// screen's "ArtworkBG" and "colourFromArtwork", Music's "MusicArtworkBG" and
// "MusicColourFromArtwork"). Nine changes in ten play a track the cache
// holds, the tenth a new one, analysed and stored, so the cache ends with
// 2,000 records. TESSALINE_BENCH_SOAK_CHANGES sets another number of changes
// (more than the 100 of the warm-up), as the smoke run of scripts/bench does.
//
//   HostSoak/lockscreen, HostSoak/music
//     rss_after_100, rss_after_last    resident bytes after the warm-up and
//                                      after the last change (free heap
//                                      handed back first)
//     rss_growth                       the difference; at most 2 MiB
//     fds_after_100, fds_after_last    open descriptors; none may be added
//
// A broken bound fails the case (SkipWithError). A process boots one host:
// scripts/bench runs each case in a process of its own (--benchmark_filter).
#include "BenchDevice.h"
#include "RestyledHosts.h"
#include "SyntheticImage.h"

#include "hosts/drivers/MusicDriver.h"
#include "hosts/drivers/LockScreenDriver.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/ImageCodec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr size_t cacheRecords = 1000;
constexpr int warmUp = 100;

int changes()
{
    const char* text = std::getenv("TESSALINE_BENCH_SOAK_CHANGES");
    int asked = text ? std::atoi(text) : 0;
    return asked > warmUp ? asked : 10000;
}
constexpr double growthBound = 2 << 20;

const std::vector<std::vector<uint8_t>>& artworkSet()
{
    static std::vector<std::vector<uint8_t>> set = [] {
        std::vector<std::vector<uint8_t>> made;
        for (uint32_t variant = 0; variant < 5; ++variant)
            made.push_back(*ImageCodec::encodeJPEG(*Image::withBitmap(syntheticImage(320 + 16 * variant, 320), 1), 0.8));
        return made;
    }();
    return set;
}

// Change `index`'s track: nine in ten from the cache, every tenth new.
std::string trackOf(int index)
{
    if (index % 10 == 9)
        return benchTrackIdentifier(cacheRecords + uint64_t(index / 10));
    return benchTrackIdentifier(uint64_t(index) * 7 % cacheRecords);
}

// What the host holds, not what the allocator keeps in reserve.
double residentBytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE));
}

double openDescriptors()
{
    double count = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    // The listing's own.
    return count - 1;
}

// The changes, each settled (its transitions and delayed performs ended),
// with the host's resident memory and descriptors after the warm-up and at
// the end.
void soak(benchmark::State& state, const std::function<void(int)>& change)
{
    writeCacheFile(cacheRecords);
    for (auto _ : state) {
        for (int index = 0; index < warmUp; ++index)
            change(index);
        state.counters["rss_after_100"] = residentBytes();
        state.counters["fds_after_100"] = openDescriptors();
        for (int index = warmUp, last = changes(); index < last; ++index)
            change(index);
        state.counters["rss_after_last"] = residentBytes();
        state.counters["fds_after_last"] = openDescriptors();
    }
    double growth = state.counters["rss_after_last"] - state.counters["rss_after_100"];
    state.counters["rss_growth"] = growth;
    if (growth >= growthBound)
        state.SkipWithError(("resident memory grew by " + std::to_string(growth / (1 << 20)) + " MiB, the bound is 2 MiB").c_str());
    else if (state.counters["fds_after_last"] > state.counters["fds_after_100"])
        state.SkipWithError("open descriptors were added between the 100th and the last change");
}

void HostSoakLockScreen(benchmark::State& state)
{
    if (!RestyledHosts::bootLockScreen()) {
        state.SkipWithError("the process booted another host first: run HostSoak/lockscreen in a process of its own");
        return;
    }
    namespace driver = springboard::LockScreenDriver;
    soak(state, [](int index) {
        driver::play({ artworkSet()[size_t(index) % artworkSet().size()], std::stoll(trackOf(index)), "Tide Pools", "The Harbour", "Low Water", 215, 42, false });
        driver::runFor(0.5);
    });
}
BENCHMARK(HostSoakLockScreen)->Name("HostSoak/lockscreen")->Iterations(1)->Unit(benchmark::kSecond);

void HostSoakMusic(benchmark::State& state)
{
    if (!RestyledHosts::bootMusic()) {
        state.SkipWithError("the process booted another host first: run HostSoak/music in a process of its own");
        return;
    }
    namespace driver = music::MusicDriver;
    soak(state, [](int index) {
        driver::play({ artworkSet()[size_t(index) % artworkSet().size()], std::stoull(trackOf(index)), "Tide Pools", "The Harbour", "Low Water", 215, 3, false, std::nullopt, nullptr });
        driver::runFor(0.5);
    });
}
BENCHMARK(HostSoakMusic)->Name("HostSoak/music")->Iterations(1)->Unit(benchmark::kSecond);

}
