// The graphics kernels and codecs. bench/peers/kernels.py times the same work
// in OpenCV and numpy on inputs made the same way.
#include "SyntheticImage.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/PixelKernels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace platform;

namespace {

// Three passes of the box that radius 15 at scale 2 gives, then the
// fixed-point saturation matrix for a factor of 2.
void BM_BlurKernel(benchmark::State& state)
{
    const uint32_t side = 640;
    const uint32_t box = 57;
    const std::array<std::array<int16_t, 4>, 4> saturation { {
        { 458, -183, -18, 0 },
        { -54, 329, -18, 0 },
        { -54, -183, 494, 0 },
        { 0, 0, 0, 256 },
    } };
    auto source = syntheticImage(side, side);
    auto first = Bitmap::allocate(side, side);
    auto second = Bitmap::allocate(side, side);
    for (auto _ : state) {
        if (!PixelKernels::boxConvolve(*source, *first, box) || !PixelKernels::boxConvolve(*first, *second, box)
            || !PixelKernels::boxConvolve(*second, *first, box) || !PixelKernels::matrixMultiply(*first, *second, saturation, 256))
            state.SkipWithError("a kernel failed");
        benchmark::DoNotOptimize(second->data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_BlurKernel)->Unit(benchmark::kMillisecond);

void BM_ColourCount(benchmark::State& state)
{
    const uint32_t side = 1024;
    auto image = syntheticImage(side, side);
    auto counts = std::make_unique<PixelKernels::ColourCounts>();
    for (auto _ : state) {
        PixelKernels::countColours(image->data(), side, side, image->stride(), *counts);
        benchmark::DoNotOptimize(counts->image.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}
BENCHMARK(BM_ColourCount)->Unit(benchmark::kMicrosecond);

// The lock screen's change detection: 320 × 320 points at scale 2, quality 0.01.
void BM_JpegEncode(benchmark::State& state)
{
    auto image = Image::withBitmap(syntheticImage(640, 640), 1);
    for (auto _ : state) {
        auto bytes = ImageCodec::encodeJPEG(*image, 0.01);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 640 * 640);
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMicrosecond);

// Artwork as it arrives: 1000 × 1000, encoded at quality 0.8.
void BM_JpegDecode(benchmark::State& state)
{
    auto encoded = ImageCodec::encodeJPEG(*Image::withBitmap(syntheticImage(1000, 1000), 1), 0.8);
    if (!encoded) {
        state.SkipWithError("could not encode the input");
        return;
    }
    for (auto _ : state) {
        auto image = ImageCodec::decode(encoded->data(), encoded->size());
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000 * 1000);
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMicrosecond);

}
