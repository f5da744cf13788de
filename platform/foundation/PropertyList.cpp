#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyListReaders.h"
#include "platform/foundation/PropertyListText.h"
#include "platform/foundation/PropertyListWriter.h"

#include <cstring>

namespace platform::PropertyList {

namespace {

bool read(const uint8_t* bytes, size_t length, ValueBuilder& builder)
{
    std::string_view input(reinterpret_cast<const char*>(bytes), length);
    if (input.starts_with("bplist00"))
        return readBinary(input, builder);
    return readXML(input, builder);
}

}

Id parse(const uint8_t* bytes, size_t length, const Limits& limits)
{
    if (!bytes || length == 0 || length > limits.fileBytes)
        return nullptr;
    ValueBuilder builder(limits, length);
    if (!read(bytes, length, builder))
        return nullptr;
    return builder.take();
}

bool readEntries(const uint8_t* bytes, size_t length, const Limits& limits, size_t objectsPerEntry, const EntryTaker& take)
{
    if (!bytes || length == 0 || length > limits.fileBytes)
        return false;
    ValueBuilder builder(limits, length, &take, objectsPerEntry);
    return read(bytes, length, builder);
}

Id readFile(std::string_view devicePath, const Limits& limits)
{
    auto bytes = FileManager::readRegularFile(devicePath, limits.fileBytes);
    if (!bytes)
        return nullptr;
    return parse(bytes->data(), bytes->size(), limits);
}

Ref<Dictionary> readDictionary(std::string_view devicePath, const Limits& limits)
{
    return cast<Dictionary>(readFile(devicePath, limits));
}

bool isWritableText(std::string_view text)
{
    return PropertyListText::isValid(text);
}

std::optional<std::string> toXML(const Id& value)
{
    PropertyListWriter writer;
    writer.value(value);
    return writer.finish();
}

bool writeFile(std::string_view devicePath, const Id& value)
{
    auto xml = toXML(value);
    return xml && FileManager::writeAtomically(devicePath, xml->data(), xml->size());
}

}
