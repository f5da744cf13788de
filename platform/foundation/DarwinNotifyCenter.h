#pragma once

#include "platform/foundation/Outcome.h"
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
//
// The folder is shared with whatever else the root holds, so nothing there is
// taken on its name alone. An observer makes its pending folder itself, of
// mode 0700. A pending folder is used (recorded in, drained, removed) only
// when it opens from the notifyd folder without following a link, as a
// folder of this process's user with exactly that mode: a link in its place
// (to the music library, to a theme's folder) or a folder some package or
// another user put there is passed over by posters and left as it is. From a
// pending folder only what the centre writes there goes: regular files named
// as its records ("<16 hex digits>-<n>") and as the temporaries they are
// made from (".<16 hex digits>-<pid>-<n>"), by unlinkat on the opened
// folder; the folder itself only once empty and while its name is still the
// folder checked. An observer drains and, at exit, removes through the
// folder it made, so one swapped for a link while it runs is not followed.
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

// What became of one post. A post that reached nobody because nobody listens
// went out all the same (nothing on the device waits for it). One that
// reached nobody because the folder cannot be used failed: something other
// than a folder in its place, or a folder this process cannot write to,
// where no observer can have made its FIFO since. The post
// CFNotificationCenterPostNotification makes, for a caller that tells the
// user why it failed.
Outcome<void> post(const std::string& name);
}

}
