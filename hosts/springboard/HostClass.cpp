#include "hosts/springboard/HostClass.h"

#include <map>

namespace springboard {

platform::Id sharedInstanceOf(platform::Class* cls)
{
    // Singletons live as long as the process, as on the device.
    static std::map<platform::Class*, platform::Id> instances;
    auto& instance = instances[cls];
    if (!instance)
        instance = platform::send<platform::Id>(platform::send<platform::Id>(cls, "alloc"), "init");
    return instance;
}

}
