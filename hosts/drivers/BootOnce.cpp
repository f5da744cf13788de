/*
 * Keeps one flag that orders a process's start. start() and require() only read it and finish()
 * sets it, so what a driver does between start() and finish() must not pass through require().
 */
#include "hosts/drivers/BootOnce.h"

#include "hosts/shared/HostClass.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/TweakLoader.h"
#include "platform/ui/Application.h"

#include <stdexcept>

using namespace platform;

namespace hosts {

std::vector<std::string> BootOnce::start(const BootOptions& options, const char* bundleIdentifier, void (*registerClasses)(), Class* (*applicationClass)()) const
{
    if (m_booted)
        throw std::logic_error(std::string(m_driverName) + ": a process boots once");
    // Comes before registerClasses(), which builds the classes without these variables.
    leaveOutIvars(options.withoutIvars);
    registerClasses();
    MainBundle::setIdentifier(bundleIdentifier);
    std::vector<std::string> loaded;
    if (options.loadTweaks)
        loaded = TweakLoader::loadTweaks();
    Application::launch(applicationClass());
    return loaded;
}

void BootOnce::require() const
{
    if (!m_booted)
        throw std::logic_error(std::string(m_driverName) + ": boot() first");
}

}
