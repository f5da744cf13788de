#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/runtime/Object.h"

namespace platform {

// "UIScreen": the main screen, from the device root's description.
// Selectors: +mainScreen, bounds (Rect, points), scale (double).
class Screen final : public Object {
public:
    static Class* staticClass();
    static Ref<Screen> main();

    Rect bounds() const { return m_bounds; }
    double scale() const { return m_scale; }

private:
    friend class Construction;
    Screen(Rect bounds, double scale)
        : m_bounds(bounds)
        , m_scale(scale)
    {
    }

    Rect m_bounds;
    double m_scale;
};

}
