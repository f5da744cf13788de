/*
 * Computes the rectangle in which content of a given size is drawn inside a view's bounds. Modes
 * either return the bounds, scale with the proportions kept, or keep the size and only choose a
 * position.
 */
#include "platform/ui/ContentMode.h"

#include <algorithm>

namespace platform::ContentMode {

Rect contentRect(long mode, Size contentSize, Rect bounds)
{
    double width = contentSize.width;
    double height = contentSize.height;
    // Written as negated comparisons so that NaN sizes are caught as well; past this point the
    // divisions by width and height are by positive numbers.
    if (!(width > 0) || !(height > 0) || mode < ScaleToFill || mode > BottomRight || mode == ScaleToFill || mode == Redraw)
        return bounds;
    if (mode == ScaleAspectFit || mode == ScaleAspectFill) {
        double sx = bounds.width() / width;
        double sy = bounds.height() / height;
        // For 200 by 100 content in 100 by 100 bounds the ratios are 0.5 and 1: fit gives 100 by
        // 50, fill 200 by 100, starting 50 to the left of the bounds.
        double factor = mode == ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        width *= factor;
        height *= factor;
        return { bounds.midX() - width / 2, bounds.midY() - height / 2, width, height };
    }
    // The remaining modes keep the content's size and pin it to a side or corner.
    double x = bounds.midX() - width / 2;
    double y = bounds.midY() - height / 2;
    if (mode == Left || mode == TopLeft || mode == BottomLeft)
        x = bounds.minX();
    if (mode == Right || mode == TopRight || mode == BottomRight)
        x = bounds.maxX() - width;
    if (mode == Top || mode == TopLeft || mode == TopRight)
        y = bounds.minY();
    if (mode == Bottom || mode == BottomLeft || mode == BottomRight)
        y = bounds.maxY() - height;
    return { x, y, width, height };
}

}
