#include "sim/SettingsVisit.h"

#include "hosts/drivers/LockScreenDriver.h"
#include "library/core/DevicePaths.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/runtime/RunLoop.h"
#include "sim/VerbError.h"

#include <chrono>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace platform;
namespace Driver = springboard::LockScreenDriver;

namespace sim {

namespace {

long changesSeen = 0;

void countChange(NotifyCenter*, void*, const Id&, const void*, const Id&)
{
    ++changesSeen;
}

// Reads what standard input has without waiting; true once it holds a
// newline or has ended.
bool powerButtonPressed()
{
    pollfd input { STDIN_FILENO, POLLIN, 0 };
    while (poll(&input, 1, 0) > 0) {
        if (input.revents & (POLLERR | POLLNVAL))
            return true;
        char bytes[256];
        ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0)
            return true;
        if (std::string(bytes, size_t(count)).find('\n') != std::string::npos)
            return true;
    }
    return false;
}

}

long visitSettings(double timeLimitSeconds)
{
    const char* notification = tessaline::core::preferencesChangedNotification;
    // Added after the library's own observer, so it runs after the reload.
    CFNotificationCenterAddObserver(CFNotificationCenterGetDarwinNotifyCenter(), nullptr, countChange, notification, nullptr, SuspensionBehavior::Coalesce);
    Driver::unlock();
    Driver::runFor(Driver::settleTime);
    std::cout << "unlocked: change the settings, then press Enter (or end the input) to lock again\n";
    std::cout.flush();
    // The run loop runs in short slices so that the input is looked at
    // between them; a notification is let in by each slice.
    constexpr double slice = 0.05;
    auto start = std::chrono::steady_clock::now();
    while (!powerButtonPressed()) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= timeLimitSeconds) {
            std::ostringstream limit;
            limit << timeLimitSeconds;
            throw VerbError::failure("nothing on the standard input within " + limit.str() + " seconds: the screen stays unlocked");
        }
        RunLoop::main().runRealTime(slice);
    }
    // What was posted just before the button is let in too.
    RunLoop::main().runFor(0);
    Driver::lock();
    Driver::runFor(Driver::settleTime);
    return changesSeen;
}

}
