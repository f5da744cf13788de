// A theme's Metrics.plist as the lock screen takes it: read into metrics,
// then composed into a cover on each screen height the lock screen knows,
// with the user's offsets. Any bytes give some geometry, never a crash or
// undefined behaviour (a huge or odd metric included).
#include "FuzzTarget.h"
#include "library/themes/CoverGeometry.h"
#include "library/themes/ThemeMetrics.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto dictionary = cast<Dictionary>(PropertyList::parse(data, size).valueOr(nullptr));
    tessaline::themes::ThemeMetrics metrics = tessaline::themes::themeMetricsFromDictionary(dictionary.get());
    for (double screenHeight : { 480.0, 568.0, 1024.0 }) {
        auto offsets = tessaline::themes::lockScreenCoverOffsets(metrics, screenHeight, -20, 35.5);
        auto geometry = tessaline::themes::coverGeometry(metrics, { 160, screenHeight / 2 }, offsets);
        // The frames are used, as the cover view uses them.
        volatile bool empty = geometry.container.isEmpty() && geometry.artwork.isEmpty();
        (void)empty;
    }
    return 0;
}
