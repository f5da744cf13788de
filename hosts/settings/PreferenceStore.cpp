#include "hosts/settings/PreferenceStore.h"

#include "hosts/settings/Specifier.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"

#include <cstdio>

using namespace platform;

namespace settings::PreferenceStore {

namespace {

Listener& listener()
{
    static Listener* current = new Listener;
    return *current;
}

std::optional<std::string> domainOf(const Specifier& specifier)
{
    std::string domain = specifier.stringProperty("defaults");
    if (!DevicePath::isSafeComponent(domain))
        return std::nullopt;
    return domain;
}

}

std::string preferencesPath(const std::string& domain)
{
    return "/var/mobile/Library/Preferences/" + domain + ".plist";
}

Id read(const Specifier& specifier)
{
    auto domain = domainOf(specifier);
    std::string key = specifier.stringProperty("key");
    if (domain && !key.empty()) {
        if (auto stored = PropertyList::readDictionary(preferencesPath(*domain))) {
            if (Id value = stored->objectForKey(key))
                return value;
        }
    }
    return specifier.propertyForKey("default");
}

bool write(const Specifier& specifier, const Id& value)
{
    auto domain = domainOf(specifier);
    std::string key = specifier.stringProperty("key");
    if (!domain || key.empty())
        return false;
    std::string path = preferencesPath(*domain);
    auto stored = PropertyList::readDictionary(path);
    auto updated = stored ? stored->mutableCopy() : Dictionary::make();
    updated->setObject(key, value);
    if (!PropertyList::writeFile(path, updated))
        return false;
    report("set " + key + " = " + describe(value));
    std::string notification = specifier.stringProperty("PostNotification");
    if (!notification.empty()) {
        auto posted = DarwinNotifications::post(notification);
        report(posted.failure.empty() ? "posted " + notification : "could not post " + notification + ": " + posted.failure);
    }
    return true;
}

void setListener(Listener newListener)
{
    listener() = std::move(newListener);
}

void report(const std::string& line)
{
    if (listener())
        listener()(line);
}

std::string describe(const Id& value)
{
    if (!value)
        return "nil";
    if (auto text = stringValue(value))
        return *text;
    if (auto number = cast<Number>(value)) {
        if (number->isBoolean())
            return number->boolValue() ? "true" : "false";
        if (!number->isReal())
            return std::to_string(number->integerValue());
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", number->doubleValue());
        // The shortest text that reads back as the same number.
        for (int precision = 1; precision <= 17; ++precision) {
            char shorter[64];
            std::snprintf(shorter, sizeof shorter, "%.*g", precision, number->doubleValue());
            if (std::strtod(shorter, nullptr) == number->doubleValue())
                return shorter;
        }
        return buffer;
    }
    return value->description();
}

}
