// The table that programs loading the built library reach it through.
#include "ChildProcess.h"
#include "TemporaryDeviceRoot.h"
#include "library/startup/LibraryInterfaceLookup.h"
#include "platform/foundation/MainBundle.h"
#include "platform/foundation/String.h"

#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace platform;

TEST(LibraryInterface, TheLoadedLibrarysTableHoldsItsExportedGlobalsAndWorkingFunctions)
{
    auto seen = inChildProcess([](Observations& seen) {
        // The temporary root and the bundle identifier come before dlopen because the library's
        // initialisers run inside that call, once per process; set afterwards, they would be too
        // late for them.
        testing_support::TemporaryDeviceRoot root;
        MainBundle::setIdentifier("com.apple.Preferences");
        // RTLD_NOW resolves every function reference at load, so an unresolved one fails here with
        // its text in dlerror. RTLD_GLOBAL puts the exports in the global scope, which the later
        // lookup through RTLD_DEFAULT relies on.
        void* handle = dlopen(TESSALINE_DYLIB, RTLD_NOW | RTLD_GLOBAL);
        if (!handle)
            throw std::runtime_error(dlerror());
        auto lookup = tessaline::lookUpLibraryInterface(handle);
        if (!lookup.interface)
            throw std::runtime_error(lookup.error);
        auto& library = *lookup.interface;
        // The device's names stay exported, and the table points at them.
        std::string unlike;
// Collects the names of the globals whose exported address differs from the table's pointer,
// joined by commas. An empty string means that all agree, and a failure names the ones that do
// not.
#define CHECK_EXPORTED(name, declaration) \
    if (dlsym(handle, #name) != static_cast<const void*>(library.name)) \
        unlike += std::string(unlike.empty() ? "" : ",") + #name;
        TESSALINE_LIBRARY_GLOBALS(CHECK_EXPORTED)
#undef CHECK_EXPORTED
        seen["notExportedAsInTheTable"] = unlike;
        seen["deviceName"] = (*library.deviceName)->text();
        // One value goes through two of the table's functions: eight digits go in, and the text
        // comes back in lower case without the first pair.
        seen["hex"] = stringValue(library.colourHexString(library.colourFromHexString(String::make("#FFFF2D55")))).value_or("nil");
        seen["sameTableAgain"] = tessaline::lookUpLibraryInterface(RTLD_DEFAULT).interface == &library ? "yes" : "no";
    });
    // An error would be one more entry.
    EXPECT_EQ(seen.all(), (Observations { { "deviceName", "iPhone" }, { "error", "" }, { "hex", "#ff2d55" }, { "notExportedAsInTheTable", "" }, { "sameTableAgain", "yes" } }));
}

// The dylib shows its loaders the table's entry point, the preferences
// callback and the globals the table names, under their own names, and
// nothing else of its code.
TEST(LibraryInterface, TheLibraryExportsItsInterfaceAndItsGlobalsOnly)
{
    std::set<std::string> expected { "TessalineLibraryInterface", "reloadPreferences" };
#define EXPECTED_NAME(name, declaration) expected.insert(#name);
    TESSALINE_LIBRARY_GLOBALS(EXPECTED_NAME)
#undef EXPECTED_NAME
    std::unique_ptr<FILE, int (*)(FILE*)> listing(popen("nm -D --defined-only '" TESSALINE_DYLIB "'", "r"), pclose);
    ASSERT_TRUE(listing);
    std::set<std::string> exported;
    char line[4096];
    while (std::fgets(line, sizeof line, listing.get())) {
        std::string text(line);
        // nm puts the symbol's name last, so it is what follows the last space, less the newline.
        // In "0000 T foo\n" the last space is at 6 and the last character before the newline at 9,
        // which gives 3 characters.
        size_t name = text.find_last_of(' ');
        if (name != std::string::npos)
            exported.insert(text.substr(name + 1, text.find_last_not_of("\n") - name));
    }
    EXPECT_EQ(exported, expected);
}

TEST(LibraryInterface, ATableOfAnotherBuildIsRefusedBeforeAnyRowIsRead)
{
    // Only the version and the rows text are read, so a table with no rows
    // filled in stands for another build's.
    const std::string rows = tessaline::libraryInterfaceRows();
    auto lines = [&] {
        std::vector<std::string> result;
        for (size_t start = 0, end; (end = rows.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(rows.substr(start, end - start));
        return result;
    }();
    ASSERT_FALSE(lines.empty());
    std::string coverGeometryRow;
    // The row is looked up by name so that its declared type need not be repeated here. The space
    // after the name keeps longer names with the same beginning from matching.
    for (auto& line : lines) {
        if (line.starts_with("coverGeometry "))
            coverGeometryRow = line;
    }
    ASSERT_NE(coverGeometryRow, "") << rows;
    std::string changedType = rows;
    changedType.replace(changedType.find(coverGeometryRow), coverGeometryRow.size(), "coverGeometry void (*)()");
    // The extra 1 is the last row's newline: from "a\nbc\n", 5 − 2 − 1 leaves the 2 characters
    // "a\n".
    const std::string withoutLastRow = rows.substr(0, rows.size() - lines.back().size() - 1);
    const std::string withAnotherRow = rows + "pCol platform::Ref<platform::Color>*\n";
    const uint32_t version = tessaline::libraryInterfaceVersion;

    // The rows pointers borrow from the strings above, which have to outlive the loop. The later
    // version carries matching rows, so only its number can get it refused; absent rows text
    // counts as an empty list, so the first row is the one reported missing.
    struct Case {
        const char* what;
        uint32_t version;
        const char* rows;
        std::string refusal; // empty: accepted
    } cases[] = {
        { "this build's", version, rows.c_str(), "" },
        { "a later version", version + 1, rows.c_str(),
            "its interface is version " + std::to_string(version + 1) + ", this program's is version " + std::to_string(version) },
        { "a row of another type", version, changedType.c_str(),
            "its interface table is another build's: it has \"coverGeometry void (*)()\" where this program has \"" + coverGeometryRow + "\"" },
        { "a row fewer", version, withoutLastRow.c_str(),
            "its interface table is another build's: it lacks the row \"" + lines.back() + "\"" },
        { "a row more", version, withAnotherRow.c_str(),
            "its interface table is another build's: it has a row this program does not know, \"pCol platform::Ref<platform::Color>*\"" },
        { "no rows text", version, nullptr,
            "its interface table is another build's: it lacks the row \"" + lines.front() + "\"" },
    };
    for (auto& c : cases) {
        tessaline::LibraryInterface offered {};
        offered.version = c.version;
        offered.rows = c.rows;
        auto lookup = tessaline::acceptLibraryInterface(&offered);
        EXPECT_EQ(lookup.error, c.refusal) << c.what;
        // An accepted table comes back as the same pointer, not as a copy, and a refusal carries
        // no table.
        EXPECT_EQ(lookup.interface, c.refusal.empty() ? &offered : nullptr) << c.what;
    }
    auto none = tessaline::acceptLibraryInterface(nullptr);
    EXPECT_FALSE(none.interface);
    EXPECT_EQ(none.error, "its TessalineLibraryInterface answers no table");
}
