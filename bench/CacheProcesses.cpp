// Two processes, one cache: the lock screen and the Music app each store N new
// tracks at once, as fast as they can, while a third process reads every
// version of the file it can catch. Each iteration starts from an empty
// cache; the counters sum over the iterations:
//   records_lost      records stored but missing from the file at the end
//   versions_read     versions the reader caught
//   versions_broken   of those, versions that were not a whole cache file
//   temporaries_left  files beside the cache file at the end
#include "SyntheticImage.h"
#include "WriterRace.h"
#include "library/imaging/ColourCache.h"
#include "library/imaging/ColourCacheFile.h"
#include "library/core/Globals.h"
#include "library/core/TrackIdentifier.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/String.h"
#include "platform/runtime/RootClass.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using namespace tessaline::imaging;

namespace {

struct Round {
    int64_t lost = 0;
    int64_t versionsRead = 0;
    int64_t versionsBroken = 0;
    int64_t temporariesLeft = 0;
};

std::string readWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Round twoWriters(const std::filesystem::path& root, int tracks)
{
    auto folder = root / "Library/Application Support/Tessaline/Cache";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto file = folder / "colours.plist";
    const char* prefixes[] = { "lock screen ", "music " };
    auto race = testing_support::raceTwoWritersAgainstAReader(
        [&](int writer) {
            auto artwork = Image::withBitmap(syntheticImage(4, 4), 1);
            for (int i = 0; i < tracks; ++i) {
                tessaline::core::setTrackIdentifierForImage(artwork, String::make(prefixes[writer] + std::to_string(i)));
                resolveArtworkColours(artwork, tessaline::core::trackIdentifierForImage(artwork), ColourSource::RecordFirst);
            }
        },
        [&]() -> std::optional<bool> {
            if (!std::filesystem::exists(file))
                return std::nullopt;
            std::string text = readWhole(file);
            return ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size()).has_value();
        });

    Round round;
    round.versionsRead = race.versionsRead;
    round.versionsBroken = race.versionsBroken;
    std::string text = readWhole(file);
    auto records = ColourCacheFile::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (const char* prefix : prefixes) {
        for (int i = 0; i < tracks; ++i)
            round.lost += !records || !records->count(prefix + std::to_string(i));
    }
    for (auto& entry : std::filesystem::directory_iterator(folder))
        round.temporariesLeft += entry.path().filename() != "colours.plist";
    return round;
}

void BM_TwoProcessesStoreAtOnce(benchmark::State& state)
{
    auto previousRoot = DevicePath::root();
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-bench-processes-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    std::filesystem::path root = pattern;
    DevicePath::setRoot(root);
    if (!IDNumberObject)
        IDNumberObject = newPlainObject();

    Round total;
    for (auto _ : state) {
        Round round = twoWriters(root, int(state.range(0)));
        total.lost += round.lost;
        total.versionsRead += round.versionsRead;
        total.versionsBroken += round.versionsBroken;
        total.temporariesLeft += round.temporariesLeft;
    }
    state.counters["records_lost"] = double(total.lost);
    state.counters["versions_read"] = double(total.versionsRead);
    state.counters["versions_broken"] = double(total.versionsBroken);
    state.counters["temporaries_left"] = double(total.temporariesLeft);
    std::filesystem::remove_all(root);
    DevicePath::setRoot(previousRoot);
}
BENCHMARK(BM_TwoProcessesStoreAtOnce)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}
