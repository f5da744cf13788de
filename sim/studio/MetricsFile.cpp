/*
 * Reads a property list of metrics and changes one number in it. write() builds on read(): it
 * loads the present file, changes a copy of its dictionary and puts the whole document back.
 * Nothing is cached between calls, and each failure comes back as text rather than as an exception
 * of this code's own.
 */
#include "sim/studio/MetricsFile.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"

#include <cmath>

namespace fs = std::filesystem;
using namespace platform;

namespace sim::studio::MetricsFile {

Reading read(const fs::path& path)
{
    std::error_code failure;
    // symlink_status does not follow links, so a link to a missing target still counts as a file
    // that is there. It goes on to the reader below instead of passing for an empty dictionary.
    if (!fs::exists(fs::symlink_status(path, failure)))
        return { Dictionary::make(), {} };
    auto bytes = FileManager::readRegularHostFile(path, PropertyList::documentLimits.fileBytes);
    if (!bytes)
        return { nullptr, bytes.reason() };
    auto parsed = PropertyList::parse(bytes->data(), bytes->size());
    if (!parsed)
        return { nullptr, "not a property list: " + parsed.reason() };
    auto dictionary = cast<Dictionary>(*parsed);
    if (!dictionary)
        return { nullptr, "not a property list whose top level is a dictionary" };
    return { dictionary, {} };
}

std::optional<std::string> write(const fs::path& path, const std::string& key, double value)
{
    // Infinity and NaN are turned away before the file is touched; the whole-number test further
    // down also depends on a finite value.
    if (!std::isfinite(value))
        return "a metric is a finite number";
    // Read afresh for each edit, so keys that another program saved in the meantime are carried
    // over. A missing file gives an empty dictionary, and the edit then creates the file.
    auto reading = read(path);
    if (!reading.values)
        return path.filename().string() + " is left as it is: " + reading.failure;
    auto values = reading.values->mutableCopy();
    // Whole values are stored as integers and the rest as reals: 12.0 becomes 12, while 12.5 stays
    // 12.5. Below 1e15 a double holds each whole number exactly and the conversion fits int64_t.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        values->setObject(key, Number::make(int64_t(value)));
    else
        values->setObject(key, Number::make(value));
    auto text = PropertyList::toXML(values);
    if (!text)
        return path.filename().string() + " holds what a property list cannot carry";
    // The same limit that read() applies, so an edit cannot leave behind a file too long for the
    // next read.
    if (text->size() > PropertyList::documentLimits.fileBytes)
        return path.filename().string() + " would be longer than the 4 MiB a theme's metrics may take";
    if (auto written = FileManager::writeHostFileAtomically(path, text->data(), text->size()); !written)
        return "cannot write " + path.string() + ": " + written.reason();
    return std::nullopt;
}

}
