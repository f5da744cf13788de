/*
 * Builds host classes' instance variables and singletons, with one process-wide list of variables
 * to leave out. Names are matched whole, as in "SBLockScreenView._pluginView", and only while a
 * class is being built, so leaveOutIvars has to run before that class's first staticClass.
 */
#include "hosts/shared/HostClass.h"

#include <algorithm>
#include <map>

namespace hosts {

namespace {
std::vector<std::string>& leftOut()
{
    static std::vector<std::string> names;
    return names;
}
}

const platform::Ivar* addHostIvar(platform::Class* cls, const char* name)
{
    std::string qualified = cls->name() + "." + name;
    if (std::find(leftOut().begin(), leftOut().end(), qualified) != leftOut().end())
        return nullptr;
    return cls->addIvar(name);
}

void leaveOutIvars(std::vector<std::string> names)
{
    // Replaces the whole list; names from an earlier call are dropped.
    leftOut() = std::move(names);
}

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
