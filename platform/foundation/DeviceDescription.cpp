/*
 * Builds the device description in layers: built-in defaults, then the two property lists of the
 * device root, then the process's overrides. The result is cached with the root it was read from,
 * and one mutex guards both that cache and the overrides. Writing goes the other way, turning a
 * description into the same two files.
 */
#include "platform/foundation/DeviceDescription.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"

#include <mutex>

namespace platform {

static std::mutex overridesLock;
static DeviceDescription::Overrides& processOverrides()
{
    static DeviceDescription::Overrides overrides;
    return overrides;
}

// The files are read once per device root: the screen and device are asked
// for on every layout pass.
struct CachedDescription {
    std::filesystem::path root;
    DeviceDescription description;
};
static std::optional<CachedDescription>& cachedDescription()
{
    static std::optional<CachedDescription> cached;
    return cached;
}

void DeviceDescription::setOverrides(Overrides overrides)
{
    // Held across both steps, so current() cannot pair new overrides with a description cached
    // before them.
    std::lock_guard guard(overridesLock);
    processOverrides() = std::move(overrides);
    cachedDescription().reset();
}

static DeviceDescription readDescription();

DeviceDescription DeviceDescription::current()
{
    auto root = DevicePath::root();
    std::lock_guard guard(overridesLock);
    auto& cached = cachedDescription();
    // A changed root is noticed here by comparison, so switching roots needs no call to drop the
    // cache.
    if (!cached || cached->root != root)
        cached = CachedDescription { root, readDescription() };
    // The copy is made before the guard is released, so a later reset cannot disturb the caller's
    // value.
    return cached->description;
}

// Runs with overridesLock already held by current(); locking it again here would deadlock, since
// std::mutex is not recursive.
static DeviceDescription readDescription()
{
    using Idiom = DeviceDescription::Idiom;
    DeviceDescription device;
    if (auto version = PropertyList::readDictionary(DeviceDescription::systemVersionPath)) {
        if (auto text = stringValue(version->objectForKey("ProductVersion")))
            device.systemVersion = *text;
    }
    if (auto simulated = PropertyList::readDictionary(DeviceDescription::simulatedDevicePath)) {
        if (auto text = stringValue(simulated->objectForKey("Model")))
            device.model = *text;
        // Any number but 1 means Phone, so 2 does too.
        device.idiom = integerValue(simulated->objectForKey("UserInterfaceIdiom")) == 1 ? Idiom::Pad : Idiom::Phone;
        // Zero or negative sizes leave the field alone: a ScreenScale of 0 keeps the default 2.
        auto positive = [&](const char* key, double& field) {
            double value = doubleValue(simulated->objectForKey(key));
            if (value > 0)
                field = value;
        };
        positive("ScreenWidth", device.screenWidth);
        positive("ScreenHeight", device.screenHeight);
        positive("ScreenScale", device.screenScale);
    }
    auto& overrides = processOverrides();
    // Applied last, so an override wins: a file width of 375 with an override of 414 gives 414.
    device.model = overrides.model.value_or(device.model);
    device.idiom = overrides.idiom.value_or(device.idiom);
    device.systemVersion = overrides.systemVersion.value_or(device.systemVersion);
    device.screenWidth = overrides.screenWidth.value_or(device.screenWidth);
    device.screenHeight = overrides.screenHeight.value_or(device.screenHeight);
    device.screenScale = overrides.screenScale.value_or(device.screenScale);
    return device;
}

bool DeviceDescription::write() const
{
    auto version = Dictionary::make({
        { "ProductName", String::make("iPhone OS") },
        { "ProductVersion", String::make(systemVersion) },
    });
    auto simulated = Dictionary::make({
        { "Model", String::make(model) },
        { "UserInterfaceIdiom", Number::make(static_cast<int64_t>(idiom)) },
        { "ScreenWidth", Number::make(screenWidth) },
        { "ScreenHeight", Number::make(screenHeight) },
        { "ScreenScale", Number::make(screenScale) },
    });
    // Without the folder the writes below fail, and say so.
    [[maybe_unused]] auto made = FileManager::createDirectory("/System/Library/CoreServices");
    // True only when both files were written; if the first fails, the second is not attempted.
    return PropertyList::writeFile(systemVersionPath, version) && PropertyList::writeFile(simulatedDevicePath, simulated);
}

}
