// Property lists: our reader against libplist on the colour cache file, and
// the hostile files of the tests, each read to its quiet default, with the
// reader's peak memory beside the file's length.
//
// Peak memory: each case is read once in a child process whose free heap has
// been handed back to the system first, and the growth of its peak resident
// set over the moment before the read (the file already in memory) is
// reported as peak_bytes, beside the file's length as file_bytes.
#include "BenchDevice.h"
#include "HostilePropertyLists.h"
#include "PeakMemory.h"
#include "library/imaging/ColourCacheFile.h"
#include "platform/foundation/PropertyList.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdio>
#include <cstring>

using namespace platform;
using namespace tessaline::imaging;

namespace {

// The cache file of `count` records as bench/Imaging.cpp makes it.
std::string cacheFile(size_t count)
{
    return *ColourCacheFile::toXML(syntheticRecords(count));
}

// What the measurement reads for a known amount: 16 MiB, touched.
void BM_PeakMeasure(benchmark::State& state)
{
    for (auto _ : state) { }
    state.counters["peak_bytes"] = peakBytes([] {
        std::vector<char> block(16 << 20, 1);
        benchmark::DoNotOptimize(block.data());
    });
}
BENCHMARK(BM_PeakMeasure)->Iterations(1);

void BM_ReadCacheOurs(benchmark::State& state)
{
    std::string file = cacheFile(size_t(state.range(0)));
    for (auto _ : state) {
        auto records = ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
        if (!records)
            state.SkipWithError("the cache file did not read");
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * file.size()));
    state.counters["file_bytes"] = double(file.size());
    state.counters["peak_bytes"] = peakBytes([&] { benchmark::DoNotOptimize(ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(file.data()), file.size())); });
}
BENCHMARK(BM_ReadCacheOurs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same file as values, as any other file is read.
void BM_ReadValuesOurs(benchmark::State& state)
{
    std::string file = cacheFile(size_t(state.range(0)));
    for (auto _ : state) {
        auto value = PropertyList::parse(reinterpret_cast<const uint8_t*>(file.data()), file.size(), ColourCacheFile::limits);
        if (!value)
            state.SkipWithError("the cache file did not read");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadValuesOurs)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadValuesLibplist(benchmark::State& state)
{
    std::string file = cacheFile(size_t(state.range(0)));
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_xml(file.data(), uint32_t(file.size()), &root);
        if (!root)
            state.SkipWithError("libplist did not read the cache file");
        plist_free(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * file.size()));
    state.counters["file_bytes"] = double(file.size());
    state.counters["peak_bytes"] = peakBytes([&] {
        plist_t root = nullptr;
        plist_from_xml(file.data(), uint32_t(file.size()), &root);
        plist_free(root);
    });
}
BENCHMARK(BM_ReadValuesLibplist)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteCacheOurs(benchmark::State& state)
{
    std::string file = cacheFile(size_t(state.range(0)));
    auto records = *ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(ColourCacheFile::toXML(records));
    state.SetBytesProcessed(int64_t(state.iterations() * file.size()));
}
BENCHMARK(BM_WriteCacheOurs)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each hostile file read to its quiet default as a document is read, as the
// colour cache reads its file (the larger limits, entry by entry), and as a
// document with no limit on the file's length (so that the other limits are
// seen to stop the large files).
void BM_HostileFile(benchmark::State& state)
{
    static constexpr const char* ways[] = { ", as a document", ", as the cache", ", as a document of any length" };
    static constexpr PropertyList::Limits anyLength { SIZE_MAX, PropertyList::documentLimits.depth, PropertyList::documentLimits.objects };
    auto& file = foundation_tests::hostilePropertyLists()[size_t(state.range(0))];
    auto way = state.range(1);
    state.SetLabel(std::string(file.name) + ways[way]);
    auto bytes = reinterpret_cast<const uint8_t*>(file.bytes.data());
    auto read = [&] {
        if (way == 1)
            return ColourCacheFile::parse(bytes, file.bytes.size()).has_value();
        return bool(PropertyList::parse(bytes, file.bytes.size(), way == 2 ? anyLength : PropertyList::documentLimits));
    };
    for (auto _ : state) {
        if (read())
            state.SkipWithError("a hostile file read as a value");
    }
    state.counters["file_bytes"] = double(file.bytes.size());
    state.counters["peak_bytes"] = peakBytes([&] { benchmark::DoNotOptimize(read()); });
}
BENCHMARK(BM_HostileFile)->Apply([](benchmark::internal::Benchmark* cases) {
    for (size_t i = 0; i < foundation_tests::hostilePropertyLists().size(); ++i)
        cases->Args({ int64_t(i), 0 })->Args({ int64_t(i), 1 })->Args({ int64_t(i), 2 });
})->MinTime(0.01)->Unit(benchmark::kMicrosecond);

}
