/*
 * Fits a frame to a container that changes size. Each axis goes through resizedSpan on its own,
 * which splits the change among the leading margin, the length and the trailing margin that the
 * mask marks flexible, in proportion to their present sizes.
 */
#include "platform/ui/Autoresizing.h"

#include <algorithm>

namespace platform::Autoresizing {

namespace {

struct Span {
    double origin;
    double length;
};

Span resizedSpan(Span span, double oldExtent, double newExtent, bool flexibleLead, bool flexibleLength, bool flexibleTrail)
{
    double change = newExtent - oldExtent;
    int flexibleCount = int(flexibleLead) + int(flexibleLength) + int(flexibleTrail);
    if (change == 0 || flexibleCount == 0)
        return span;
    // A view hanging over an edge has a negative margin; it takes no share.
    double lead = flexibleLead ? std::max(0.0, span.origin) : 0;
    double length = flexibleLength ? std::max(0.0, span.length) : 0;
    double trail = flexibleTrail ? std::max(0.0, oldExtent - span.origin - span.length) : 0;
    double total = lead + length + trail;
    double leadShare;
    double lengthShare;
    if (total > 0) {
        // With an extent going from 100 to 200, origin 20, length 60, and length and trail
        // flexible, the shares are 60/80 and 20/80: the length becomes 135 and the trail 45.
        leadShare = lead / total;
        lengthShare = length / total;
    } else {
        // With nothing to be proportional to, the flexible parts share equally.
        leadShare = flexibleLead ? 1.0 / flexibleCount : 0;
        lengthShare = flexibleLength ? 1.0 / flexibleCount : 0;
    }
    // The trailing margin is whatever remains, so its share is not computed. A shrinking length
    // stops at 0.
    return { span.origin + change * leadShare, std::max(0.0, span.length + change * lengthShare) };
}

}

Rect resizedFrame(Rect frame, long mask, Size oldSize, Size newSize)
{
    Span horizontal = resizedSpan({ frame.x(), frame.width() }, oldSize.width, newSize.width,
        mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin);
    Span vertical = resizedSpan({ frame.y(), frame.height() }, oldSize.height, newSize.height,
        mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin);
    return { horizontal.origin, vertical.origin, horizontal.length, vertical.length };
}

}
