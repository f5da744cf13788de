// The lock screen drawn whole: the phone's screen at scale 2 with music
// playing (wallpaper, blurred overlay, artwork, clock, media controls,
// grabbers, status bar), beside the time to encode that picture as a PNG.
// The picture should cost no more to draw than to encode.
#include "SyntheticImage.h"
#include "hosts/drivers/LockScreenDriver.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;
namespace Driver = springboard::LockScreenDriver;

namespace {

// A phone with the now-playing plug-in, locked, a track with a 1000²
// artwork playing, everything settled. Once per process: the process is
// the lock screen from then on.
struct BenchRoot {
    std::string folder = (fs::temp_directory_path() / "tessaline-bench-root-XXXXXX").string();
    ~BenchRoot()
    {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

void bootLockScreen()
{
    static BenchRoot root;
    static bool booted = [] {
        std::string& folder = root.folder;
        if (!mkdtemp(folder.data()))
            return false;
        DevicePath::setRoot(folder);
        setenv("TESSALINE_DEVICE_ROOT", folder.c_str(), 1);
        fs::path plugin = fs::path(folder) / "System/Library/SpringBoardPlugins/NowPlayingArtLockScreen.lockbundle/NowPlayingArtLockScreen";
        fs::create_directories(plugin.parent_path());
        fs::copy_file(NOW_PLAYING_PLUGIN_FILE, plugin);
        DeviceDescription phone;
        phone.systemVersion = "7.1.2";
        phone.write();
        DeviceDescription::setOverrides({});
        Driver::boot({ .loadTweaks = false });
        Driver::lock();
        auto artwork = ImageCodec::encodePNG(*Image::withBitmap(syntheticImage(1000, 1000), 1));
        Driver::play({ artwork, 1, "Northern Lights", "Aurora Fields", "Polar Nights", 214, 62, false });
        Driver::runFor(Driver::settleTime);
        return true;
    }();
    (void)booted;
}

void BM_LockScreenRender(benchmark::State& state)
{
    bootLockScreen();
    for (auto _ : state) {
        auto picture = Renderer::renderScreen({ {}, 2.0 });
        benchmark::DoNotOptimize(picture.get());
    }
}
BENCHMARK(BM_LockScreenRender)->Unit(benchmark::kMillisecond);

// Argument 0 is the preview every verb writes, 1 the small form goldens are
// kept in. The picture goes to TESSALINE_BENCH_SCREEN_FILE when that is set,
// for the peer's encoder (bench/peers/png.py).
void BM_LockScreenPNGEncode(benchmark::State& state)
{
    bootLockScreen();
    auto picture = Renderer::renderScreen({ {}, 2.0 });
    auto form = state.range(0) == 0 ? ImageCodec::PngForm::Preview : ImageCodec::PngForm::Small;
    if (const char* screenFile = std::getenv("TESSALINE_BENCH_SCREEN_FILE"); screenFile && !Renderer::writePNG(picture.get(), screenFile)) {
        state.SkipWithError("cannot write the screen for the peer");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = ImageCodec::encodePNG(*picture, form);
        bytes = encoded->size();
        benchmark::DoNotOptimize(encoded->data());
    }
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_LockScreenPNGEncode)->ArgName("small")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}
