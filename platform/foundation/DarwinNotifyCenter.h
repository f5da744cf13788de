#pragma once

#include "platform/runtime/Object.h"

#include <string>

namespace platform {

// The system-wide (Darwin) notification centre: a post in any process reaches
// the observers of that name in every process that shares the device root,
// on each observer's main run loop. Notifications carry only their name.
// Several posts of one name before an observer's run loop runs are delivered
// to it once (the coalescing the system asks for with suspension behaviour 2).
//
// Each observing process owns a FIFO in "/var/run/notifyd" of the device root
// and, beside it, a folder of pending names ("<id>.fifo", "<id>.pending"). A
// post writes the name to every FIFO there and removes those whose process is
// gone. A FIFO that is full (its process busy or stopped) never loses a post:
// the name is recorded in the pending folder, one record per name, and the
// observer reads the records on its next drain. So every living observer
// receives every name posted to it at least once.
struct NotifyCenter;

using NotificationCallback = void (*)(NotifyCenter* center, void* observer, const Id& name, const void* object, const Id& userInfo);

enum class SuspensionBehavior : long {
    Drop = 1,
    Coalesce = 2,
    Hold = 3,
    DeliverImmediately = 4,
};

NotifyCenter* CFNotificationCenterGetDarwinNotifyCenter();
void CFNotificationCenterAddObserver(NotifyCenter*, const void* observer, NotificationCallback, const std::string& name, const void* object, SuspensionBehavior);
void CFNotificationCenterPostNotification(NotifyCenter*, const std::string& name, const void* object, const Id& userInfo, bool deliverImmediately);

namespace DarwinNotifications {
constexpr const char* folder = "/var/run/notifyd";
// Longest name a notification may have; longer posts are dropped.
constexpr size_t maximumNameLength = 1024;
}

}
