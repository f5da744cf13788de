/*
 * Joins the property-list readers and the writer behind one set of functions. Both parse() and
 * readEntries() go through read(), which checks the length, picks the form and feeds a
 * ValueBuilder. parse() then takes the finished value from the builder, while readEntries() gives
 * the builder a taker and returns just success or failure.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyListReaders.h"
#include "platform/foundation/PropertyListText.h"
#include "platform/foundation/PropertyListWriter.h"

#include <cstring>

namespace platform::PropertyList {

namespace {

Outcome<void> read(const uint8_t* bytes, size_t length, const Limits& limits, ValueBuilder& builder)
{
    if (!bytes || length == 0)
        return failure("empty");
    if (length > limits.fileBytes)
        return failure("longer than " + std::to_string(limits.fileBytes) + " bytes");
    std::string_view input(reinterpret_cast<const char*>(bytes), length);
    // The first eight bytes choose the reader; input with any other start goes to the XML reader,
    // which has to refuse it if it is not XML.
    if (input.starts_with("bplist00"))
        return readBinary(input, builder);
    return readXML(input, builder);
}

}

Outcome<Id> parse(const uint8_t* bytes, size_t length, const Limits& limits)
{
    ValueBuilder builder(limits, length);
    if (auto done = read(bytes, length, limits, builder); !done)
        return done.failure();
    return builder.take();
}

Outcome<void> readEntries(const uint8_t* bytes, size_t length, const Limits& limits, size_t objectsPerEntry, const EntryTaker& take)
{
    // The builder gets the taker's address, which stays valid because the builder ends with this
    // call.
    ValueBuilder builder(limits, length, &take, objectsPerEntry);
    return read(bytes, length, limits, builder);
}

Id readFile(std::string_view devicePath, const Limits& limits)
{
    auto bytes = FileManager::readRegularFile(devicePath, limits.fileBytes);
    if (!bytes)
        return nullptr;
    // The failure's reason is dropped here; a caller that needs it uses parse().
    return parse(bytes->data(), bytes->size(), limits).valueOr(nullptr);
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

Outcome<void> writeFile(std::string_view devicePath, const Id& value)
{
    auto xml = toXML(value);
    // The whole text is made first, so a value that cannot be written leaves the file untouched.
    if (!xml)
        return failure("the value cannot be written in a property list");
    return FileManager::writeAtomically(devicePath, xml->data(), xml->size());
}

}
