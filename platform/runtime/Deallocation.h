#pragma once

#include "platform/runtime/Object.h"

#include <functional>

namespace platform {

// Runs `action` as `object` dies, when its associated objects go, so that
// whatever is kept elsewhere for an object nobody there owns (an
// association keyed by its identity, a table of its observers) goes with it
// instead of staying for the life of the process. The action must not reach
// the dying object.
void whenDeallocated(Object& object, std::function<void()> action);

}
