#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <plist/plist.h>

namespace platform::PropertyList {

namespace {

// Deeper nesting than any real property list has is treated as damage, so a
// crafted file cannot exhaust the stack.
constexpr int maximumDepth = 128;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

bool fromNode(plist_t node, int depth, Id& out)
{
    if (!node || depth > maximumDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        out = Number::make(value != 0);
        return true;
    }
    case PLIST_UINT: {
        // libplist keeps every integer unsigned; negative ones come back as
        // their two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        out = Number::make(static_cast<int64_t>(value));
        return true;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        out = Number::make(value);
        return true;
    }
    case PLIST_STRING: {
        char* value = nullptr;
        plist_get_string_val(node, &value);
        out = String::make(value ? value : "");
        std::free(value);
        return true;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        out = Data::make(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(bytes), reinterpret_cast<uint8_t*>(bytes) + (bytes ? length : 0)));
        std::free(bytes);
        return true;
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        out = Date::make(seconds + microseconds / 1e6);
        return true;
    }
    case PLIST_ARRAY: {
        uint32_t count = plist_array_get_size(node);
        std::vector<Id> items;
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            Id item;
            if (!fromNode(plist_array_get_item(node, i), depth + 1, item))
                return false;
            items.push_back(std::move(item));
        }
        out = Array::make(std::move(items));
        return true;
    }
    case PLIST_DICT: {
        Dictionary::Entries entries;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            Id item;
            ok = key && fromNode(value, depth + 1, item);
            if (ok)
                entries.insert_or_assign(key, std::move(item));
            std::free(key);
            if (!ok)
                break;
        }
        std::free(iterator);
        if (!ok)
            return false;
        out = Dictionary::make(std::move(entries));
        return true;
    }
    default:
        return false;
    }
}

plist_t toNode(const Id& value, int depth)
{
    if (!value || depth > maximumDepth)
        return nullptr;
    if (auto* string = dynamic_cast<String*>(value.get()))
        return plist_new_string(string->text().c_str());
    if (auto* number = dynamic_cast<Number*>(value.get())) {
        if (number->isBoolean())
            return plist_new_bool(number->boolValue());
        if (number->isReal())
            return plist_new_real(number->doubleValue());
        return plist_new_uint(static_cast<uint64_t>(number->integerValue()));
    }
    if (auto* data = dynamic_cast<Data*>(value.get()))
        return plist_new_data(reinterpret_cast<const char*>(data->bytes().data()), data->bytes().size());
    if (auto* date = dynamic_cast<Date*>(value.get())) {
        double seconds = date->secondsSinceReferenceDate();
        auto whole = static_cast<int32_t>(seconds);
        return plist_new_date(whole, static_cast<int32_t>((seconds - whole) * 1e6));
    }
    if (auto* array = dynamic_cast<Array*>(value.get())) {
        plist_t node = plist_new_array();
        for (auto& item : array->items()) {
            plist_t child = toNode(item, depth + 1);
            if (!child) {
                plist_free(node);
                return nullptr;
            }
            plist_array_append_item(node, child);
        }
        return node;
    }
    if (auto* dictionary = dynamic_cast<Dictionary*>(value.get())) {
        plist_t node = plist_new_dict();
        for (auto& [key, item] : dictionary->entries()) {
            plist_t child = toNode(item, depth + 1);
            if (!child) {
                plist_free(node);
                return nullptr;
            }
            plist_dict_set_item(node, key.c_str(), child);
        }
        return node;
    }
    return nullptr;
}

}

Id parse(const uint8_t* bytes, size_t length)
{
    if (!bytes || length == 0 || length > UINT32_MAX)
        return nullptr;
    plist_t root = nullptr;
    static constexpr char binaryMagic[] = "bplist00";
    if (length >= 8 && std::memcmp(bytes, binaryMagic, 8) == 0)
        plist_from_bin(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(length), &root);
    else
        plist_from_xml(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(length), &root);
    PlistNode owned(root);
    Id value;
    if (!fromNode(root, 0, value))
        return nullptr;
    return value;
}

// FIXME: one cap for every property-list file; each reader should state its own.
static constexpr size_t maximumFileBytes = 64 << 20;

Id readFile(std::string_view devicePath)
{
    auto bytes = FileManager::readRegularFile(devicePath, maximumFileBytes);
    if (!bytes)
        return nullptr;
    return parse(bytes->data(), bytes->size());
}

Ref<Dictionary> readDictionary(std::string_view devicePath)
{
    return cast<Dictionary>(readFile(devicePath));
}

std::optional<std::string> toXML(const Id& value)
{
    PlistNode node(toNode(value, 0));
    if (!node)
        return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

bool writeFile(std::string_view devicePath, const Id& value)
{
    auto xml = toXML(value);
    return xml && FileManager::writeAtomically(devicePath, xml->data(), xml->size());
}

}
