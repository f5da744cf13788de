// The settings pane's colour map: a 300 × 200-point HRColorMapView at scale
// 2 with 16-point tiles, from its creation until its tiles, drawn on the
// map's own background queue, are on its layers (peer:
// bench/peers/colourmap.py, the same image with numpy).
#include "BenchDevice.h"

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RunLoop.h"
#include "prefs/colourpicker/PickerClasses.h"

#include <benchmark/benchmark.h>

#include <mutex>

using namespace platform;

namespace {

// The picker's classes, as the pane defines them when it loads.
Class* colourMapClass()
{
    static std::once_flag defined;
    std::call_once(defined, [] {
        using namespace tessaline::prefs::picker;
        defineColorCursor();
        defineColorMapView();
    });
    return objc_getClass("HRColorMapView");
}

}

static void BM_ColourMapTiles(benchmark::State& state)
{
    BenchDevice::shared().setScale(2);
    Class* mapClass = colourMapClass();
    for (auto _ : state) {
        Id map = send<Id>(mapClass, "colorMapWithFrame:saturationUpperLimit:", Rect { 0, 0, 300, 200 }, Id(Number::make(1.0)));
        send(map, "setTileSize:", Id(Number::make(16.0)));
        // Its first layout lets the queue run the drawing.
        send(map, "layoutSubviews");
        send(ivarNamed(map, "_initializeQueue"), "waitUntilAllOperationsAreFinished");
        RunLoop::main().runFor(0);
        if (!send<Id>(map, "colorMapLayer"))
            state.SkipWithError("the map drew no tiles");
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_ColourMapTiles)->Unit(benchmark::kMicrosecond);
