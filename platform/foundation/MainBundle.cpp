/*
 * Keeps one process-wide identifier behind a mutex; readers get a copy, so a later set cannot
 * change what they hold.
 */
#include "platform/foundation/MainBundle.h"

#include <mutex>

namespace platform::MainBundle {

static std::mutex lock;
static std::string& storage()
{
    static std::string identifier;
    return identifier;
}

std::string identifier()
{
    std::lock_guard guard(lock);
    return storage();
}

void setIdentifier(std::string identifier)
{
    std::lock_guard guard(lock);
    storage() = std::move(identifier);
}

}
