#include "library/music/CoverPlacement.h"

using namespace platform;

namespace tessaline::music {

Rect phoneCoverFrame(double mainScreenHeight)
{
    return mainScreenHeight == 480 ? Rect { 0, 64, 320, 265 } : Rect { 0, 64, 320, 320 };
}

CoverPlacement coverPlacement(bool pad, bool landscape, double mainScreenHeight)
{
    if (pad)
        return { landscape ? Rect { 262, 134, 500, 500 } : Rect { 134, 262, 500, 500 }, { 250, 500 / 1.9 } };
    // The anchor a third of the way down the outer view.
    Rect outer = phoneCoverFrame(mainScreenHeight);
    return { outer, { 160, outer.height() / 3 } };
}

}
