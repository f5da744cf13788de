#pragma once

#include "platform/runtime/Message.h"
#include "platform/ui/View.h"

#include <functional>

namespace tessaline::music {

// The platform's animation: the body runs before this returns, and the
// changes it makes are animated over the duration.
inline void animate(double duration, std::function<void()> body)
{
    platform::send(platform::View::staticClass(), "animateWithDuration:animations:", duration, std::move(body));
}

}
