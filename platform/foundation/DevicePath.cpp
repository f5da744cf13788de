#include "platform/foundation/DevicePath.h"

#include <cstdlib>
#include <mutex>

namespace platform::DevicePath {

static std::mutex rootLock;
static std::optional<std::filesystem::path>& explicitRoot()
{
    static std::optional<std::filesystem::path> root;
    return root;
}

std::filesystem::path root()
{
    std::lock_guard guard(rootLock);
    if (explicitRoot())
        return *explicitRoot();
    const char* fromEnvironment = std::getenv("TESSALINE_DEVICE_ROOT");
    return fromEnvironment && *fromEnvironment ? std::filesystem::path(fromEnvironment) : std::filesystem::path("/nonexistent-device-root");
}

void setRoot(std::filesystem::path path)
{
    std::lock_guard guard(rootLock);
    explicitRoot() = std::move(path);
}

bool isSafeComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> resolve(std::string_view devicePath)
{
    if (devicePath.empty() || devicePath[0] != '/')
        return std::nullopt;
    std::filesystem::path resolved = root();
    size_t position = 1;
    while (position <= devicePath.size()) {
        size_t end = devicePath.find('/', position);
        if (end == std::string_view::npos)
            end = devicePath.size();
        std::string_view component = devicePath.substr(position, end - position);
        if (!component.empty()) {
            if (!isSafeComponent(component))
                return std::nullopt;
            resolved /= std::string(component);
        }
        position = end + 1;
    }
    return resolved;
}

}
