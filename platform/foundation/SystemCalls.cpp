/*
 * Answers uname and gettimeofday for the simulated device. uname fills the caller's structure from
 * fixed texts and the current device's model, while gettimeofday adds the main run loop's clock to
 * a start time kept from the first call.
 */
#include "platform/foundation/SystemCalls.h"

#include "platform/foundation/DeviceDescription.h"
#include "platform/runtime/RunLoop.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

void copyField(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    // At most size - 1 bytes are copied, so the zeroed last byte still ends a text that was cut.
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

}

int uname(struct utsname* name)
{
    if (!name)
        return -1;
    auto device = DeviceDescription::current();
    copyField(name->sysname, sizeof name->sysname, "Darwin");
    copyField(name->nodename, sizeof name->nodename, "iPhone");
    copyField(name->release, sizeof name->release, "14.0.0");
    copyField(name->version, sizeof name->version, "Darwin Kernel Version 14.0.0");
    copyField(name->machine, sizeof name->machine, device.model);
    return 0;
}

int gettimeofday(struct timeval* time, void*)
{
    if (!time)
        return 0;
    // Worked out once: a first call at wall time 1000 with the loop at 5 keeps 995, and the loop
    // at 7.5 then reads as 1002.5.
    static const double start = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() - RunLoop::main().now();
    double now = start + RunLoop::main().now();
    double seconds = std::floor(now);
    time->tv_sec = time_t(seconds);
    time->tv_usec = suseconds_t(std::lround((now - seconds) * 1e6));
    // Rounding a fraction such as 0.9999996 gives 1000000 microseconds, which must carry into the
    // seconds.
    if (time->tv_usec >= 1000000) {
        time->tv_sec += 1;
        time->tv_usec -= 1000000;
    }
    return 0;
}

}
