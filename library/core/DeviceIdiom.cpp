/*
 * Asks the current UIDevice for its idiom by class and selector name.
 */
#include "library/core/DeviceIdiom.h"

#include "platform/runtime/Message.h"

using namespace platform;

namespace tessaline::core {

namespace {

constexpr long padIdiom = 1;

}

bool deviceReportsPad()
{
    Id device = send<Id>(objc_getClass("UIDevice"), "currentDevice");
    // Short-circuits, so a device without the selector is never sent it.
    return respondsToSelector(device, "userInterfaceIdiom") && send<long>(device, "userInterfaceIdiom") == padIdiom;
}

}
