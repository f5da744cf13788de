// The settings framework's preference store in this process: what storing
// one key keeps of the file, what it refuses to write, and how it shows a
// stored value.
#include "TemporaryDeviceRoot.h"

#include "hosts/settings/ListController.h"
#include "hosts/settings/PreferenceStore.h"
#include "hosts/settings/SettingsApp.h"
#include "hosts/settings/Specifier.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <plist/plist.h>
#include <sstream>

using namespace platform;

namespace {

// Runs the preference store against files planted under a temporary device root and checks what is
// on disk afterwards. In the first two tests a file is planted at path, a row made by row()
// carries the key to store, and contents(), libplist or PropertyList's own reader shows what the
// store left. The domain ties these together: path is built from it and row() puts it in the
// specifier, so the store reaches the planted file. The last test sends a failing store through
// the settings controllers and follows its reason to the alert.
const std::string domain = "com.example.store";
const std::string path = "/var/mobile/Library/Preferences/" + domain + ".plist";

// The store finds its file by the "defaults" property and the entry by "key"; a row lacking either
// would not lead to the file at path.
Ref<settings::Specifier> row(const std::string& key)
{
    auto row = settings::Specifier::create(key, settings::SwitchCell);
    row->setProperty("defaults", String::make(domain));
    row->setProperty("key", String::make(key));
    return row;
}

// Reads the raw bytes at the host's side of path, in binary mode so that comparisons hold byte for
// byte. A file that cannot be opened gives an empty string.
std::string contents(const testing_support::TemporaryDeviceRoot& root)
{
    std::ifstream in(root.hostPath(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// libplist's own XML of a node: how an independent reader sees the values.
std::string libplistXML(plist_t node)
{
    // libplist allocates the buffer. The string copies it by length before plist_to_xml_free
    // releases it.
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &bytes, &length);
    std::string xml(bytes, length);
    plist_to_xml_free(bytes);
    return xml;
}

// A dictionary of every property-list value type, its keys in sorted order
// (after "HideControls", as capitals sort first).
plist_t everyType()
{
    // The caller owns the result. Adding a node to an array or dictionary hands it over, so one
    // plist_free of the top dictionary releases the whole tree.
    plist_t dictionary = plist_new_dict();
    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_new_string("item"));
    plist_array_append_item(array, plist_new_uint(7));
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "deep", plist_new_bool(0));
    plist_dict_set_item(dictionary, "an array", array);
    plist_dict_set_item(dictionary, "boolean", plist_new_bool(1));
    // The length is given apart because the first byte is zero, which would end a C string at
    // once.
    plist_dict_set_item(dictionary, "data", plist_new_data("\x00\x01\xfe", 3));
    plist_dict_set_item(dictionary, "date", plist_new_date(86400, 0));
    plist_dict_set_item(dictionary, "dictionary", inner);
    // The cast wraps -5 to 2^64 - 5, the same 64 bits, which read back as -5 when taken as signed.
    plist_dict_set_item(dictionary, "integer", plist_new_uint(uint64_t(-5)));
    // 12.75 is exact in binary (8 + 4 + 0.5 + 0.25), so a difference after the round trip cannot
    // come from rounding.
    plist_dict_set_item(dictionary, "real", plist_new_real(12.75));
    // The ampersand has to be escaped in XML, so this value also covers escaping on the way in and
    // out.
    plist_dict_set_item(dictionary, "string", plist_new_string("Vinyl & Sleeve"));
    // plist_new_uint makes a signed integer of any value; libplist keeps one
    // unsigned only as read from a file.
    const std::string unsignedXML = "<plist><integer>18446744073709551615</integer></plist>";
    // The parsed node is a root of its own until it is set in the dictionary, which then owns it.
    plist_t huge = nullptr;
    plist_from_xml(unsignedXML.data(), static_cast<uint32_t>(unsignedXML.size()), &huge);
    plist_dict_set_item(dictionary, "unsigned", huge);
    return dictionary;
}

}

// Storing one key keeps every other value of the file, of every type, as an
// independent reader reads them, from either form of the file.
TEST(PreferenceStore, StoringOneKeyKeepsEveryOtherValueType)
{
    plist_t original = everyType();
    // The comparison below is of XML text, so order counts. HideControls goes in first and the
    // other keys follow in the order of the original, which is the sorted order the stored file is
    // expected to have.
    plist_t expected = plist_new_dict();
    plist_dict_set_item(expected, "HideControls", plist_new_bool(1));
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(original, &iterator);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(original, iterator, &key, &value);
        // libplist marks the end by leaving the value null. No key is handed out then, so there is
        // nothing to free.
        if (!value)
            break;
        // A node can have only one parent. Setting the original's own node here would have both
        // trees free it.
        plist_dict_set_item(expected, key, plist_copy(value));
        // The iterator hands out a copy of the key, which the caller frees; plist_dict_set_item
        // has made its own by now.
        std::free(key);
    }
    std::free(iterator);

    for (bool binary : { false, true }) {
        SCOPED_TRACE(binary ? "binary file" : "XML file");
        testing_support::TemporaryDeviceRoot root;
        char* bytes = nullptr;
        uint32_t length = 0;
        // Each writer has its matching free function, chosen by the same flag below.
        binary ? plist_to_bin(original, &bytes, &length) : plist_to_xml(original, &bytes, &length);
        root.writeFile(path, std::string(bytes, length));
        binary ? plist_to_bin_free(bytes) : plist_to_xml_free(bytes);

        auto written = settings::PreferenceStore::write(*row("HideControls"), Number::make(true));
        EXPECT_TRUE(written) << written.reason();
        std::string stored = contents(root);
        // Looked for in the raw text, whichever form the file had before: as a signed number the
        // same 64 bits would read -1. It also shows that a binary file is written back as XML.
        EXPECT_NE(stored.find("<integer>18446744073709551615</integer>"), std::string::npos) << stored;
        plist_t read = nullptr;
        plist_from_xml(stored.data(), static_cast<uint32_t>(stored.size()), &read);
        ASSERT_TRUE(read) << stored;
        // Comparing libplist's text for both trees covers keys, types, values and nesting at once.
        EXPECT_EQ(libplistXML(read), libplistXML(expected));
        plist_free(read);
    }
    plist_free(expected);
    plist_free(original);
}

// A store that would take the file past what its reader takes writes
// nothing; one just within it is written.
TEST(PreferenceStore, NeverWritesAFileItsReaderWouldRefuse)
{
    const auto& limits = PropertyList::documentLimits;
    // The size of the document without the text of Notes. It is measured rather than written down,
    // so a change in the XML's header or layout does not upset the cases below.
    size_t overhead = PropertyList::toXML(Dictionary::make({ { "Notes", String::make("") } }))->size();
    // Plain letters need no escaping, so each x adds one byte. The length must be at least the
    // overhead, or the unsigned subtraction wraps. The new entry needs 30 bytes for its key and
    // <true/> before any white space: it fits in the 100 bytes left by the first case and not in
    // the 10 left by the second.
    auto ofLength = [&](size_t length) { return Dictionary::make({ { "Notes", String::make(std::string(length - overhead, 'x')) } }); };
    auto withEntries = [](size_t count) {
        auto dictionary = Dictionary::make();
        for (size_t i = 0; i < count; ++i)
            dictionary->setObject("k" + std::to_string(i), Number::make(int64_t(i)));
        return dictionary;
    };
    // The top dictionary is one object, each entry two.
    size_t entriesAtTheLimit = (limits.objects - 1) / 2;
    // With 32768 objects allowed, the limit is (32768 - 1) / 2 = 16383 entries, rounded down,
    // which make 1 + 2 * 16383 = 32767 objects. One more entry makes 32769 and is refused.
    // Starting from 16382 entries, the same store ends at 32767 and is written.
    struct Case {
        const char* name;
        Ref<Dictionary> file;
        Id value;
        bool stored;
        // A part of the message to look for, used only where the store is refused.
        std::string reason;
    } cases[] = {
        { "a file near the length limit", ofLength(limits.fileBytes - 100), Number::make(true), true, "" },
        { "a file the key takes past the length limit", ofLength(limits.fileBytes - 10), Number::make(true), false, "past the 4194304 the preferences reader takes" },
        { "a file whose key stays within the object limit", withEntries(entriesAtTheLimit - 1), Number::make(true), true, "" },
        { "a file the key takes past the object limit", withEntries(entriesAtTheLimit), Number::make(true), false, "more than the preferences reader takes (32 levels, 32768 objects)" },
        { "a text no property list can carry", withEntries(1), String::make("a\x01b"), false, "the value of HideControls cannot be written in a property list" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TemporaryDeviceRoot root;
        std::string before = *PropertyList::toXML(c.file);
        root.writeFile(path, before);
        // The planted file must be readable by itself. Otherwise a refusal could be about the old
        // file and not about what the new key would make of it.
        ASSERT_TRUE(PropertyList::readDictionary(path)) << "the file itself is within the limits";
        auto written = settings::PreferenceStore::write(*row("HideControls"), c.value);
        EXPECT_EQ(bool(written), c.stored) << (written ? "" : written.reason());
        if (c.stored) {
            auto after = PropertyList::readDictionary(path);
            EXPECT_TRUE(after && after->objectForKey("HideControls")) << "the reader takes what was written";
        } else {
            EXPECT_NE(written.reason().find(c.reason), std::string::npos) << written.reason();
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts on failure, and
            // some are megabytes long.
            EXPECT_TRUE(contents(root) == before) << "left byte for byte as it was";
        }
    }
}

// Numbers as a person writes them, never in exponent form.
TEST(PreferenceStore, DescribesValuesAsAPersonWritesThem)
{
    // The usual %g format would show 1e+21 and 1.5e-07 for two of these. The expected texts hold
    // the shortest digits that give the number back, with zeros filled in: 1.5e-7 is the digits 15
    // ending at the eighth decimal place. Whole reals lose their decimal point, and booleans read
    // as words, not as 1 and 0.
    struct Case {
        Id value;
        const char* text;
    } cases[] = {
        { Number::make(50.0), "50" },
        { Number::make(-200.0), "-200" },
        { Number::make(7.5), "7.5" },
        { Number::make(0.1), "0.1" },
        { Number::make(-0.25), "-0.25" },
        { Number::make(1e21), "1000000000000000000000" },
        { Number::make(1.5e-7), "0.00000015" },
        { Number::make(0.0), "0" },
        { Number::make(int64_t(-12)), "-12" },
        { Number::make(UINT64_MAX), "18446744073709551615" },
        { Number::make(true), "true" },
        { Number::make(false), "false" },
        { String::make("Tilt"), "Tilt" },
        { nullptr, "nil" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings::PreferenceStore::describe(c.value), c.text);
    }
}

// Every place of the framework that stores a row's value tells the user
// when it cannot: an alert with the store's reason.
TEST(PreferenceStore, EveryStoreOfTheFrameworkShowsItsFailure)
{
    testing_support::TemporaryDeviceRoot root;
    // An unreadable file makes a store fail whatever the value is, so the four routes below can be
    // expected to give one and the same reason.
    root.writeFile(path, "not a property list");
    auto& app = settings::SettingsApp::launch([](const std::string&) {});
    std::vector<std::string> heard;
    // Collects the reasons in heard beside the alert, so each route can be checked for both.
    settings::PreferenceStore::setFailureListener([&](const std::string& reason) { heard.push_back(reason); });
    const std::string reason = "'" + path + "' is not a property list the preferences reader takes (line 1: text outside any value); it is left as it was and nothing is stored";

    Id list = send<Id>(send<Id>(settings::ListController::staticClass(), "alloc"), "init");
    Id choices = send<Id>(send<Id>(settings::ListController::listItemsControllerClass(), "alloc"), "init");
    auto owner = row("HideControls");
    // The page of choices stores for the row that opened it. The item chosen carries just a value,
    // and the file and key come from this owner.
    setIvarNamed(choices, "_specifier", Id(owner));
    auto item = settings::Specifier::create("On", settings::ListItemCell);
    item->setProperty("value", Number::make(true));
    struct Case {
        const char* name;
        // Held back as a function so that heard can be emptied right before the store runs.
        std::function<void()> store;
    } cases[] = {
        { "a row without a target", [&] { cast<settings::ListController>(list)->storeValue(*row("HideControls"), Number::make(true)); } },
        { "a page's setter", [&] { send(list, "setPreferenceValue:specifier:", Id(Number::make(true)), Id(row("HideControls"))); } },
        { "a choice on a page of its own", [&] { cast<settings::ListController>(choices)->selectSpecifier(*item); } },
        { "the root controller's setter", [&] { send(Id(app.navigation()), "setPreferenceValue:specifier:", Id(Number::make(true)), Id(row("HideControls"))); } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        c.store();
        // Comparing whole vectors also catches a failure reported twice.
        EXPECT_EQ(heard, std::vector<std::string> { reason });
        std::vector<std::string> shown;
        for (auto& alert : AlertView::visibleAlerts()) {
            shown.push_back(alert->title() + ": " + alert->message());
            // Pressing the button dismisses the alert. One left open would be counted again in the
            // next case, which expects exactly one.
            alert->clickButton(0);
        }
        EXPECT_EQ(shown, std::vector<std::string> { "Setting Not Saved: " + reason });
    }
    EXPECT_EQ(contents(root), "not a property list");
}
