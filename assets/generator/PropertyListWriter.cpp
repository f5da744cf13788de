/*
 * Collects values under their keys and turns them into XML only when written; a key set twice
 * keeps the later value.
 */
#include "PropertyListWriter.h"

#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace generator {

using namespace platform;

void PropertyListWriter::number(const std::string& key, double value)
{
    // The bound keeps the cast to int64_t in range. NaN and the infinities fail this test and stay
    // real.
    bool whole = value == std::floor(value) && std::fabs(value) < 1e15;
    m_entries[key] = whole ? Number::make(int64_t(value)) : Number::make(value);
}

void PropertyListWriter::string(const std::string& key, const std::string& value)
{
    m_entries[key] = String::make(value);
}

void PropertyListWriter::boolean(const std::string& key, bool value)
{
    m_entries[key] = Number::make(value);
}

void PropertyListWriter::write(const std::filesystem::path& path) const
{
    // Converting before the file is opened leaves an existing file untouched if that fails.
    auto xml = PropertyList::toXML(Dictionary::make(m_entries));
    if (!xml)
        throw std::runtime_error("cannot write " + path.string() + " as a property list");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << *xml;
    // This also catches a file that could not be opened.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

}
