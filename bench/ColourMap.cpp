// The settings pane's colour map: its tiles drawn once, on a background
// queue, for a 300 × 200-point map at scale 2 (peer: bench/peers/colourmap.py).
#include "platform/foundation/OperationQueue.h"
#include "prefs/colourpicker/PickerRules.h"

#include <benchmark/benchmark.h>

static void BM_ColourMapTiles(benchmark::State& state)
{
    auto queue = platform::OperationQueue::create();
    for (auto _ : state) {
        std::shared_ptr<platform::Bitmap> image;
        queue->addOperation([&] { image = tessaline::prefs::picker::colourMapImage(300, 200, 16, 1.0, 2); });
        queue->waitUntilAllOperationsAreFinished();
        benchmark::DoNotOptimize(image);
        if (!image)
            state.SkipWithError("no image");
    }
}
BENCHMARK(BM_ColourMapTiles)->Unit(benchmark::kMicrosecond);
