/*
 * Turns a property list into a page title and a list of Specifier rows. Both entry points end in
 * fromPropertyList(), which checks the outer dictionary and the item count, then passes each item
 * to specifierFromItem(). A list that could not be parsed arrives there as null and gives no
 * description, while an unusable item costs only its own row.
 */
#include "hosts/settings/RowDescription.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"

using namespace platform;

namespace settings {

namespace {

std::string textOf(const Id& value)
{
    return stringValue(value).value_or("");
}

Ref<Specifier> specifierFromItem(const Dictionary& item, const Id& target)
{
    auto type = cellTypeNamed(textOf(item.objectForKey("cell")));
    if (!type)
        return nullptr;
    auto specifier = Specifier::create(textOf(item.objectForKey("label")), *type);
    // Every entry is kept as a property, including those read separately below, so later lookups
    // such as PreferenceStore's "defaults" and "key" find them by name.
    for (auto& [key, value] : item.entries())
        specifier->setProperty(key, value);
    specifier->setTarget(target);
    specifier->setSetter(textOf(item.objectForKey("set")));
    specifier->setGetter(textOf(item.objectForKey("get")));
    specifier->setAction(textOf(item.objectForKey("action")));
    // The class is looked up by name right now, so it must already be registered, which means its
    // bundle has to be loaded before the description is read.
    if (auto detail = stringValue(item.objectForKey("detail")))
        specifier->setDetailControllerClass(objc_getClass(*detail));
    // If "validValues" is not an array the cast gives null, and setValuesAndTitles() then stores
    // empty lists.
    if (item.objectForKey("validValues"))
        specifier->setValuesAndTitles(cast<Array>(item.objectForKey("validValues")), cast<Array>(item.objectForKey("validTitles")));
    return specifier;
}

std::optional<RowDescription> fromPropertyList(const Id& list, const Id& target)
{
    auto description = cast<Dictionary>(list);
    auto items = description ? cast<Array>(description->objectForKey("items")) : nullptr;
    // Exactly 2,000 items are accepted; 2,001 give no description at all rather than a shortened
    // page.
    if (!items || items->count() > RowDescription::maximumItems)
        return std::nullopt;
    RowDescription result;
    result.title = textOf(description->objectForKey("title"));
    for (auto& item : items->items()) {
        if (auto entry = cast<Dictionary>(item)) {
            if (auto row = specifierFromItem(*entry, target))
                result.rows.push_back(row);
        }
    }
    return result;
}

}

std::optional<RowDescription> RowDescription::parse(const uint8_t* bytes, size_t length, const Id& target)
{
    return fromPropertyList(PropertyList::parse(bytes, length).valueOr(nullptr), target);
}

std::optional<RowDescription> RowDescription::read(std::string_view devicePath, const Id& target)
{
    return fromPropertyList(PropertyList::readFile(devicePath), target);
}

}
