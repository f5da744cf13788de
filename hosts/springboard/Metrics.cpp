/*
 * Turns a screen size into fixed rectangles and font sizes by picking one of three layouts: pad,
 * tall phone or short phone. Both functions use the same tests, so the artwork and the controls
 * agree on the layout.
 */
#include "hosts/springboard/Metrics.h"

#include <algorithm>

using namespace platform;

namespace springboard::Metrics {

namespace {

// The shorter side decides, so turning the screen changes nothing: 1024 × 768 gives 768, a pad,
// and 568 × 320 gives 320, a phone.
bool isPad(Size screen)
{
    return std::min(screen.width, screen.height) >= 700;
}

}

LockScreen lockScreen(Size screen)
{
    double width = screen.width;
    double height = screen.height;
    if (isPad(screen)) {
        double controlsWidth = 420;
        return {
            { 0, 52, width, 150 }, 108, 22, 116,
            height - 330, { controlsWidth, 190 },
            { 0, height - 118, width, 40 },
            { (width - 36) / 2, 22, 36, 10 },
            { (width - 36) / 2, height - 14, 36, 10 },
            { width - 48, height - 52, 26, 20 },
            { (width - 480) / 2, 212, 480, 300 },
        };
    }
    bool tall = height > 500;
    // At 568 high the controls span 328 to 504 and the slide text starts at 508; at 480 they span
    // 304 to 442 and it starts at 444.
    return {
        tall ? Rect { 0, 30, width, 92 } : Rect { 0, 30, width, 82 }, tall ? 66.0 : 58.0, tall ? 16.0 : 15.0, tall ? 70.0 : 62.0,
        tall ? height - 240 : height - 176, { width, tall ? 176.0 : 138.0 },
        { 0, height - (tall ? 60.0 : 36.0), width, tall ? 30.0 : 24.0 },
        { (width - 36) / 2, 22, 36, 10 },
        { (width - 36) / 2, height - 13, 36, 10 },
        { width - 38, height - 40, 26, 20 },
        { 8, tall ? 128.0 : 118.0, width - 16, tall ? 190.0 : 150.0 },
    };
}

Rect pluginArtwork(Size screen)
{
    if (isPad(screen))
        return { (screen.width - 340) / 2, 232, 340, 340 };
    double side = screen.height > 500 ? 196 : 150;
    double top = screen.height > 500 ? 126 : 118;
    return { (screen.width - side) / 2, top, side, side };
}

}
