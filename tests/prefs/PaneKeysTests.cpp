// The pane's row files, as the package installs them, against the preference
// schema the library reads: every row that stores a value stores it under a
// key of the schema, in the schema's type, and every key of the schema has a
// row that stores it.
#include "library/core/PreferenceSchema.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace platform;
using namespace tessaline::core;

namespace {

const std::filesystem::path bundle = std::filesystem::path(TESSALINE_PACKAGE_DIR) / "Library/PreferenceBundles/TessalinePrefs.bundle";
const char* rowFiles[] = { "TessalinePrefs.plist", "LockOtherPrefs.plist", "MusicOtherPrefs.plist", "OffsetPrefs.plist" };

// Gives the "items" array of a page, or null when the file cannot be read, does not parse to a
// dictionary or holds no array there; the caller turns null into a failure.
Ref<Array> rowsOf(const char* file)
{
    auto bytes = FileManager::readRegularHostFile(bundle / file, 1 << 20);
    if (!bytes)
        return nullptr;
    auto page = cast<Dictionary>(PropertyList::parse(bytes->data(), bytes->size()).valueOr(nullptr));
    return page ? cast<Array>(page->objectForKey("items")) : nullptr;
}

// Anything but an array gives an empty list, so a missing "validValues" shows up as a plain
// mismatch.
std::vector<long> integers(const Id& list)
{
    std::vector<long> values;
    if (auto array = cast<Array>(list)) {
        for (size_t i = 0; i < array->count(); ++i)
            values.push_back(integerValue(array->objectAtIndex(i)));
    }
    return values;
}

// The type a row stores, from its cell and its default, in the schema's terms.
std::optional<PreferenceType> storedType(const Dictionary& row)
{
    // A row without a cell type reads as "", which matches no branch below and ends as nullopt.
    auto cell = stringValue(row.objectForKey("cell")).value_or("");
    auto defaultNumber = cast<Number>(row.objectForKey("default"));
    auto defaultText = stringValue(row.objectForKey("default"));
    if (cell == "PSSwitchCell" && defaultNumber && defaultNumber->isBoolean())
        return PreferenceType::Boolean;
    if (cell == "PSSliderCell" && defaultNumber && defaultNumber->isReal())
        return PreferenceType::Real;
    // A boolean or a real is a Number too, so both are ruled out to leave integers for a mode.
    if (cell == "PSLinkListCell" && defaultNumber && !defaultNumber->isBoolean() && !defaultNumber->isReal())
        return PreferenceType::Mode;
    if (cell == "PSLinkListCell" && defaultText == defaultThemeName)
        return PreferenceType::Theme;
    // Only the length and the "#" are tested: "#34aadc" has seven characters and passes, "#fff"
    // has four and does not.
    if (cell == "PSLinkCell" && defaultText && defaultText->size() == 7 && defaultText->front() == '#')
        return PreferenceType::Colour;
    return std::nullopt;
}

// Checks both directions: each keyed row is looked up in the schema while its key is collected,
// then the schema is walked against the collected keys.
TEST(PaneKeys, EveryRowStoresAKeyOfTheSchemaInItsType)
{
    std::set<std::string> stored;
    std::vector<long> modeValues;
    for (auto& mode : backgroundModes)
        modeValues.push_back(static_cast<long>(mode.mode));
    for (auto* file : rowFiles) {
        SCOPED_TRACE(file);
        // A failed ASSERT returns from the function it stands in; inside this lambda it ends the
        // current file only, and the remaining files are still checked.
        [&] {
            auto rows = rowsOf(file);
            ASSERT_TRUE(rows) << "no rows in " << (bundle / file);
            for (size_t i = 0; i < rows->count(); ++i) {
                auto row = cast<Dictionary>(rows->objectAtIndex(i));
                ASSERT_TRUE(row);
                auto key = stringValue(row->objectForKey("key"));
                // A row without a key stores nothing, so it has no schema entry to match.
                if (!key)
                    continue;
                SCOPED_TRACE(*key);
                auto* description = preferenceNamed(*key);
                ASSERT_TRUE(description) << "the row stores a key the library does not read";
                EXPECT_EQ(storedType(*row), description->type);
                if (description->type == PreferenceType::Mode) {
                    // The vectors compare element by element, so the row must list the modes in
                    // the order of backgroundModes, not just the same set.
                    EXPECT_EQ(integers(row->objectForKey("validValues")), modeValues);
                }
                // EXPECT failures above do not stop the row, so a key stored in the wrong type is
                // still collected and is not reported a second time as missing.
                stored.insert(*key);
            }
        }();
    }
    // This has to wait until all pages are read, since a key's row may be on any of them.
    for (auto& description : preferenceSchema)
        EXPECT_TRUE(stored.contains(std::string(description.key))) << description.key << " has no row that stores it";
}

}
