/*
 * Stores and reads single settings in per-domain property lists by reading the whole file,
 * changing keys in memory and replacing the file in one step. A store passes through write() to
 * storeValues(), which loads the old contents, sets the new values, checks the resulting text and
 * its folder, and only then writes. The helpers hand a failure back as a null result with a
 * sentence in `reason`, which storeValues() turns into the outcome. The two listeners are
 * process-wide state shared by report(), showFailure() and the setters.
 */
#include "hosts/settings/PreferenceStore.h"

#include "hosts/settings/Specifier.h"
#include "platform/foundation/DarwinNotifyCenter.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <charconv>

using namespace platform;

namespace settings::PreferenceStore {

namespace {

constexpr const char* preferencesFolder = "/var/mobile/Library/Preferences";
constexpr const char* failureTitle = "Setting Not Saved";

// Allocated once and never deleted, so a line reported while other static objects are being
// destroyed at exit still finds it. It starts as an empty function, so callers test it before
// calling.
Listener& listener()
{
    static Listener* current = new Listener;
    return *current;
}

Listener& failureListener()
{
    static Listener* current = new Listener;
    return *current;
}

// The domain becomes part of a file name in preferencesPath(), so an unsuitable one is turned away
// here, before a path is built from it. read() and write() both depend on this check.
std::optional<std::string> domainOf(const Specifier& specifier)
{
    std::string domain = specifier.stringProperty("defaults");
    if (!DevicePath::isSafeComponent(domain))
        return std::nullopt;
    return domain;
}

Written failed(std::string reason)
{
    return failure(std::move(reason));
}

std::string inQuotes(const std::string& path)
{
    return "'" + path + "'";
}

// The dictionary the file holds now, to store into: empty when there is
// no file yet, none (with the reason) when there is one that cannot be read
// whole, which must then stay as it is.
Ref<Dictionary> currentContents(const std::string& path, std::string& reason)
{
    const std::string leftAlone = "; it is left as it was and nothing is stored";
    // The kind of entry is settled before anything is opened, so a link, folder or special file
    // never reaches the read below.
    auto entry = FileManager::entryAt(path);
    switch (entry.type) {
    case FileManager::EntryType::missing:
        return Dictionary::make();
    case FileManager::EntryType::link:
        reason = inQuotes(path) + " is a symbolic link, which settings are never written through" + leftAlone;
        return nullptr;
    case FileManager::EntryType::folder:
    case FileManager::EntryType::special:
        reason = inQuotes(path) + " is not a regular file" + leftAlone;
        return nullptr;
    case FileManager::EntryType::regularFile:
        break;
    }
    size_t limit = PropertyList::documentLimits.fileBytes;
    // A file of exactly the limit is still taken. The limit goes to the read as well, because the
    // file can change between this look and that read.
    if (entry.length > limit) {
        reason = inQuotes(path) + " is longer than the " + std::to_string(limit) + " bytes the preferences reader takes" + leftAlone;
        return nullptr;
    }
    auto bytes = FileManager::readRegularFile(path, limit);
    if (!bytes) {
        reason = inQuotes(path) + " cannot be read: " + bytes.reason() + leftAlone;
        return nullptr;
    }
    // Tested before parsing: no bytes means nothing to lose, so the store starts afresh as it does
    // for a missing file.
    if (bytes->empty())
        return Dictionary::make();
    auto value = PropertyList::parse(bytes->data(), bytes->size());
    if (!value) {
        // The position is optional; when there is one, its text and a colon go before the parser's
        // reason inside the brackets.
        auto& position = value.failure().position;
        reason = inQuotes(path) + " is not a property list the preferences reader takes (" + (position ? position->text() + ": " : "") + value.reason() + ")" + leftAlone;
        return nullptr;
    }
    auto dictionary = cast<Dictionary>(*value);
    if (!dictionary) {
        reason = inQuotes(path) + " holds no dictionary of settings" + leftAlone;
        return nullptr;
    }
    return dictionary->mutableCopy();
}

// The file's new text, only when the store's own reader takes it back.
// `keys` names what is being stored, for the reason.
std::optional<std::string> checkedDocument(const Ref<Dictionary>& contents, const std::string& keys, const std::string& path, std::string& reason)
{
    // No text comes back when the dictionary cannot be expressed as a property list. Nothing on
    // disk has been touched at this point.
    auto xml = PropertyList::toXML(contents);
    if (!xml) {
        reason = "the value of " + keys + " cannot be written in a property list; " + inQuotes(path) + " is left as it was";
        return std::nullopt;
    }
    const auto& limits = PropertyList::documentLimits;
    // Size is tested ahead of the trial parse so that the reason can give the actual length.
    if (xml->size() > limits.fileBytes) {
        reason = "storing " + keys + " would make " + inQuotes(path) + " " + std::to_string(xml->size()) + " bytes long, past the "
            + std::to_string(limits.fileBytes) + " the preferences reader takes; it is left as it was";
        return std::nullopt;
    }
    // A trial read with the parser that currentContents() will use next time. A refusal becomes
    // null through valueOr(), so it and a result that is no dictionary end in the same branch.
    // Without this step one oversized value could make every later store to the file fail.
    if (!cast<Dictionary>(PropertyList::parse(reinterpret_cast<const uint8_t*>(xml->data()), xml->size()).valueOr(nullptr))) {
        reason = "storing " + keys + " would give " + inQuotes(path) + " more than the preferences reader takes (" + std::to_string(limits.depth)
            + " levels, " + std::to_string(limits.objects) + " objects); it is left as it was";
        return std::nullopt;
    }
    return xml;
}

// The folder the file goes in, made when it is missing.
bool ensureFolder(std::string& reason)
{
    if (FileManager::isDirectory(preferencesFolder))
        return true;
    // Something other than a folder under this name gets its own reason, instead of an attempt to
    // create over it.
    if (FileManager::fileExists(preferencesFolder)) {
        reason = inQuotes(preferencesFolder) + " is not a folder, so no settings can be stored";
        return false;
    }
    if (auto made = FileManager::createDirectory(preferencesFolder); !made) {
        reason = "cannot make the folder " + inQuotes(preferencesFolder) + ": " + made.reason();
        return false;
    }
    return true;
}

}

std::string preferencesPath(const std::string& domain)
{
    return std::string(preferencesFolder) + "/" + domain + ".plist";
}

// Falls through to the default at each miss: no usable domain, an empty key, an unreadable file or
// an absent key. Only a null counts as absent, so a stored false or 0 wins over the default.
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

// All the values go into one dictionary in memory and reach the disk in one write, which is what
// makes the store all or nothing. An empty list still rewrites the file.
Written storeValues(const std::string& path, const Values& values)
{
    std::string reason;
    auto updated = currentContents(path, reason);
    if (!updated)
        return failed(reason);
    std::string keys;
    for (auto& [key, value] : values) {
        updated->setObject(key, value);
        // Builds the list for failure reasons: keys `a` and `b` give "a, b".
        keys += (keys.empty() ? "" : ", ") + key;
    }
    auto document = checkedDocument(updated, keys, path, reason);
    // The document is checked first, so a refused value does not leave a newly made folder behind.
    // Whichever step fails has filled in `reason`.
    if (!document || !ensureFolder(reason))
        return failed(reason);
    if (auto written = FileManager::writeAtomically(path, document->data(), document->size()); !written)
        return failed("cannot write " + inQuotes(path) + ": " + written.reason());
    return {};
}

Written write(const Specifier& specifier, const Id& value)
{
    auto domain = domainOf(specifier);
    std::string key = specifier.stringProperty("key");
    if (!domain || key.empty())
        return {};
    // The notification must come after a successful store: a process that reloads its settings on
    // hearing it would otherwise read the old value.
    if (auto stored = storeValues(preferencesPath(*domain), { { key, value } }); !stored)
        return stored;
    report("set " + key + " = " + describe(value));
    std::string notification = specifier.stringProperty("PostNotification");
    if (!notification.empty()) {
        // The value is already on disk here, so a post that fails changes only the reported line,
        // and the write still counts as a success.
        auto posted = DarwinNotifications::post(notification);
        report(posted ? "posted " + notification : "could not post " + notification + ": " + posted.reason());
    }
    return {};
}

void showFailure(const std::string& reason)
{
    // A switch that stores two keys (the exclusive pairs) fails twice for one
    // tap, for one reason: one alert says it.
    auto alerts = AlertView::visibleAlerts();
    // Both title and message must match, so two different reasons still give two alerts.
    bool shown = std::any_of(alerts.begin(), alerts.end(), [&](auto& alert) { return alert->title() == failureTitle && alert->message() == reason; });
    if (!shown)
        AlertView::create(failureTitle, reason, nullptr, "OK", {})->show();
    // Runs even when the alert was held back, so the listener hears each failure, repeated ones
    // included.
    if (failureListener())
        failureListener()(reason);
}

void setListener(Listener newListener)
{
    listener() = std::move(newListener);
}

void setFailureListener(Listener newListener)
{
    failureListener() = std::move(newListener);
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
    // The order of the tests matters: booleans are Numbers too and would otherwise print as
    // integers, and unsigned values are taken before the signed branch, where very large ones
    // could turn negative.
    if (auto number = cast<Number>(value)) {
        if (number->isBoolean())
            return number->boolValue() ? "true" : "false";
        if (number->isUnsigned())
            return std::to_string(number->unsignedLongLongValue());
        if (!number->isReal())
            return std::to_string(number->integerValue());
        // The shortest decimal that reads back as the same number, written
        // out in full as a person would.
        char text[400];
        // Fixed notation needs 309 digits for the largest double and about 330 characters for the
        // tiniest ones, so the buffer holds any finite value. A real 7.5 gives "7.5" and a real 50
        // gives "50".
        auto [end, error] = std::to_chars(text, text + sizeof text, number->doubleValue(), std::chars_format::fixed);
        return error == std::errc() ? std::string(text, end) : number->description();
    }
    return value->description();
}

}
