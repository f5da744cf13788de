#pragma once

#include <functional>

namespace platform {

// The dispatch stand-in: the main queue runs its blocks on the main run loop;
// the global concurrent queue runs them on a pool of worker threads.
enum class DispatchQueue {
    Main,
    GlobalDefault,
};

DispatchQueue dispatch_get_main_queue();
// Priority 0 (default) is the only priority the system uses.
DispatchQueue dispatch_get_global_queue(long priority, unsigned long flags);
void dispatch_async(DispatchQueue, std::function<void()> block);

namespace Dispatch {
// Blocks until every block submitted to the global queue so far has finished.
void waitForGlobalQueue();
}

}
