/*
 * Checks the property-list reader and writer against fixed expectations and against libplist as an
 * independent second implementation. Values cross between the two sides through fromNode and
 * toNode, and sameValue then compares the trees by kind as well as content, so an integer 1 never
 * passes for a true. The round-trip tests share the samples from ordinaryValues, which are limited
 * to what the libplist helpers can carry without loss. Tests that go through files first create a
 * temporary device root, write device paths into it and read the same paths back; the others work
 * on bytes in memory.
 */
#include "TemporaryDeviceRoot.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/runtime/RootClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <plist/plist.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>

using namespace platform;

namespace {

// Shared sample for the XML and binary reading tests; expectEveryKind holds the matching answers,
// so the two change together. The three large integers sit at the edges of the 64-bit ranges: the
// highest unsigned value, one past the highest signed value, and the lowest signed value.
const char* everyKindXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>flag</key><true/>
	<key>count</key><integer>-5</integer>
	<key>ratio</key><real>12.75</real>
	<key>name</key><string>Vinyl &amp; Sleeve</string>
	<key>list</key><array><string>a</string><integer>2</integer></array>
	<key>bytes</key><data>AAEC</data>
	<key>when</key><date>2001-01-02T00:00:00Z</date>
	<key>huge</key><integer>18446744073709551615</integer>
	<key>past signed</key><integer>9223372036854775808</integer>
	<key>lowest</key><integer>-9223372036854775808</integer>
</dict>
</plist>
)";

// Both forms of everyKindXML must give the same answers here. An ASSERT leaves only this helper,
// not the calling test, so a failure in the XML reading still lets the binary reading be checked.
void expectEveryKind(const Ref<Dictionary>& dictionary)
{
    ASSERT_TRUE(dictionary);
    EXPECT_TRUE(boolValue(dictionary->objectForKey("flag")));
    EXPECT_EQ(integerValue(dictionary->objectForKey("count")), -5);
    EXPECT_DOUBLE_EQ(doubleValue(dictionary->objectForKey("ratio")), 12.75);
    EXPECT_EQ(stringValue(dictionary->objectForKey("name")), "Vinyl & Sleeve");
    auto list = cast<Array>(dictionary->objectForKey("list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2u);
    auto bytes = cast<Data>(dictionary->objectForKey("bytes"));
    ASSERT_TRUE(bytes);
    // The base64 text AAEC stands for the three bytes 0, 1, 2.
    EXPECT_EQ(bytes->bytes(), (std::vector<uint8_t> { 0, 1, 2 }));
    auto when = cast<Date>(dictionary->objectForKey("when"));
    ASSERT_TRUE(when);
    // Dates count from 2001-01-01T00:00:00Z, so midnight one day later is 24 * 3600 = 86400
    // seconds.
    EXPECT_DOUBLE_EQ(when->secondsSinceReferenceDate(), 86400);
    // Above 64 signed bits an integer stays unsigned; below, signed.
    for (auto [key, isUnsigned, bits] : { std::tuple { "huge", true, UINT64_MAX }, std::tuple { "past signed", true, uint64_t(1) << 63 },
             std::tuple { "lowest", false, uint64_t(1) << 63 }, std::tuple { "count", false, uint64_t(-5) } }) {
        SCOPED_TRACE(key);
        auto number = cast<Number>(dictionary->objectForKey(key));
        ASSERT_TRUE(number);
        EXPECT_EQ(number->isUnsigned(), isUnsigned);
        // The bits alone can't tell two of these apart: 9223372036854775808 and
        // -9223372036854775808 are both 1 << 63, and just the isUnsigned check above separates
        // them. For count, -5 reads as 18446744073709551611.
        EXPECT_EQ(number->unsignedLongLongValue(), bits);
    }
}

// libplist, the independent reading and writing of the two forms. Its
// integers are unsigned (two's complement for negative ones) and its dates
// whole seconds in 32 bits.
Id fromNode(plist_t node)
{
    // Builds the value recursively and leaves the node to the caller, who still has to free it.
    // Text and data buffers that libplist hands out are allocated for the caller, so each is
    // released once the value has been made from it.
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        // The comparison yields a bool, which makes a boolean number; passing the uint8_t itself
        // would ask for a number of an integer type, and sameValue would then see a different
        // kind.
        return Number::make(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The cast folds two's complement back to signed: 18446744073709551611 becomes -5. A true
        // unsigned value above INT64_MAX would turn negative as well, so such numbers can't be
        // checked through this function.
        return Number::make(static_cast<int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return Number::make(value);
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        Id value = String::make(text);
        std::free(text);
        return value;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // The length is passed explicitly because data may contain zero bytes; a length of 0 gives
        // an empty vector.
        Id value = Data::make(std::vector<uint8_t>(bytes, bytes + length));
        std::free(bytes);
        return value;
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // libplist splits a date into whole seconds and microseconds; both parts are joined into
        // one count of seconds, so 1 and 500000 give 1.5.
        return Date::make(seconds + microseconds / 1e6);
    }
    case PLIST_ARRAY: {
        auto array = Array::make();
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            array->addObject(fromNode(plist_array_get_item(node, i)));
        return array;
    }
    case PLIST_DICT: {
        auto dictionary = Dictionary::make();
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            // A null value marks the end of the dictionary. Testing the value rather than the key
            // keeps an entry with an empty key from ending the loop.
            if (!value)
                break;
            dictionary->setObject(key, fromNode(value));
            // libplist allocates a new key string for each entry, so it is freed on each pass,
            // after setObject has used it. The iterator is a single allocation and is freed once
            // after the loop.
            std::free(key);
        }
        std::free(iterator);
        return dictionary;
    }
    default:
        // Node kinds with no counterpart here become nil, which sameValue treats as a mismatch.
        return nullptr;
    }
}

plist_t toNode(const Id& value)
{
    // Expects a non-nil value of a property-list kind: whatever matches none of the tests below is
    // taken for a dictionary. Text goes over as a C string, so it must hold no NUL.
    if (auto* string = dynamic_cast<String*>(value.get()))
        return plist_new_string(string->text().c_str());
    if (auto* number = dynamic_cast<Number*>(value.get())) {
        // Boolean is asked first and real second, since what remains is written as an integer.
        // Without that order a true would go out as the integer 1.
        if (number->isBoolean())
            return plist_new_bool(number->boolValue());
        if (number->isReal())
            return plist_new_real(number->doubleValue());
        // Negative numbers travel as two's complement, so -3 is handed over as
        // 18446744073709551613, and fromNode casts it back.
        return plist_new_uint(static_cast<uint64_t>(number->integerValue()));
    }
    if (auto* data = dynamic_cast<Data*>(value.get()))
        return plist_new_data(reinterpret_cast<const char*>(data->bytes().data()), data->bytes().size());
    // The cast drops fractions and needs a value within 32 signed bits, which is why the dates in
    // ordinaryValues are whole and stop at -2147483648 and 2147483647.
    if (auto* date = dynamic_cast<Date*>(value.get()))
        return plist_new_date(static_cast<int32_t>(date->secondsSinceReferenceDate()), 0);
    if (auto* array = dynamic_cast<Array*>(value.get())) {
        plist_t node = plist_new_array();
        // Appending gives the child node to its parent, as does setting a dictionary item. Freeing
        // the root therefore frees the whole tree, and children must not be freed separately.
        for (auto& item : array->items())
            plist_array_append_item(node, toNode(item));
        return node;
    }
    auto* dictionary = dynamic_cast<Dictionary*>(value.get());
    plist_t node = plist_new_dict();
    for (auto& [key, item] : dictionary->entries())
        plist_dict_set_item(node, key.c_str(), toNode(item));
    return node;
}

enum class Form { xml, binary };

// Gives the file that libplist would write for the value, as a string of exact length. The tests
// use it both as input for our reader and as the model for our writer's layout.
std::string libplistWrites(const Id& value, Form form)
{
    plist_t node = toNode(value);
    char* bytes = nullptr;
    uint32_t length = 0;
    if (form == Form::xml)
        plist_to_xml(node, &bytes, &length);
    else
        plist_to_bin(node, &bytes, &length);
    // Copied by length because the binary form contains zero bytes. The copy is made before the
    // buffer goes back through the free function that belongs to its form.
    std::string out(bytes, length);
    form == Form::xml ? plist_to_xml_free(bytes) : plist_to_bin_free(bytes);
    plist_free(node);
    return out;
}

Id libplistReads(const std::string& bytes)
{
    plist_t node = nullptr;
    // The form is told from the eight leading bytes, so callers need not say which one they hold.
    // Input without them, including empty input, is tried as XML.
    if (bytes.starts_with("bplist00"))
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    else
        plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    // The node stays null when libplist rejects the input, and the caller gets nil.
    if (!node)
        return nullptr;
    Id value = fromNode(node);
    plist_free(node);
    return value;
}

// Same kind and same value, all the way down; reals bit for bit.
bool sameValue(const Id& a, const Id& b)
{
    // Nil equals nothing here, not even another nil. When our reader and libplist both fail on a
    // file, that counts as a mismatch and not as agreement.
    if (!a || !b || a->isa() != b->isa())
        return false;
    if (auto* number = dynamic_cast<Number*>(a.get())) {
        auto& other = cast<Number>(b)->value();
        // The index tells which alternative the number holds, so true, 1, 1.0 and an unsigned 1
        // are not interchangeable even where they convert to the same value.
        if (number->value().index() != other.index())
            return false;
        // Comparing bytes separates 0.0 from -0.0, which == would call equal, and lets a NaN match
        // an identical NaN.
        if (number->isReal())
            return std::memcmp(&std::get<double>(number->value()), &std::get<double>(other), sizeof(double)) == 0;
        return number->value() == other;
    }
    if (auto* string = dynamic_cast<String*>(a.get()))
        return string->text() == cast<String>(b)->text();
    if (auto* data = dynamic_cast<Data*>(a.get()))
        return data->bytes() == cast<Data>(b)->bytes();
    if (auto* date = dynamic_cast<Date*>(a.get()))
        return date->secondsSinceReferenceDate() == cast<Date>(b)->secondsSinceReferenceDate();
    if (auto* array = dynamic_cast<Array*>(a.get())) {
        auto& others = cast<Array>(b)->items();
        // The counts are compared first because this form of std::equal takes no end for the
        // second range and would run past a shorter one.
        return array->count() == others.size() && std::equal(array->items().begin(), array->items().end(), others.begin(), sameValue);
    }
    // Both sides are known to be of the same class by now, and dictionaries are the last kind
    // left. Entries are compared pairwise in iteration order, with the sizes checked first for the
    // same reason as for arrays.
    auto& entries = cast<Dictionary>(a)->entries();
    auto& others = cast<Dictionary>(b)->entries();
    return entries.size() == others.size() && std::equal(entries.begin(), entries.end(), others.begin(), [](auto& x, auto& y) {
        return x.first == y.first && sameValue(x.second, y.second);
    });
}

// Files as the system and its neighbours write them: preferences, metrics, a
// cache, and one of every kind and shape.
std::vector<std::pair<const char*, Id>> ordinaryValues()
{
    auto colours = Dictionary::make();
    // Produces 200 distinct keys of 19 digits and 200 distinct colour strings. With more than 256
    // objects, references in the binary form no longer fit in one byte, which the smaller samples
    // don't exercise.
    for (int i = 0; i < 200; ++i) {
        char colour[8];
        // The buffer holds exactly the hash sign, six hex digits and the terminator. For i = 1 the
        // text is #012fd1; the mask keeps the number to six digits if the loop is made longer.
        std::snprintf(colour, sizeof colour, "#%06x", i * 77777 & 0xffffff);
        colours->setObject(std::to_string(1000000000000000000ull + i * 7919),
            Dictionary::make({ { "Primary", String::make(colour) }, { "Secondary", String::make(colour) }, { "Background", String::make(colour) } }));
    }
    std::vector<uint8_t> bytes(300);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37);
    // Samples added here must survive toNode and fromNode unchanged: no unsigned number above
    // INT64_MAX, no date with a fraction or outside 32 bits, no NUL in a text or key. Data of 0,
    // 1, 2 and 300 bytes covers base64 with and without padding, and the nested sample mixes
    // arrays and dictionaries at depth.
    return {
        { "preferences", Dictionary::make({
                             { "SelectedTheme", String::make("Vinyl Sleeve") },
                             { "MusicSelectedTheme", String::make("Default") },
                             { "ArtworkBG", Number::make(true) },
                             { "colourFromArtwork", Number::make(false) },
                             { "LSBackgroundMode", Number::make(int64_t(2)) },
                             { "LSPrimaryCol", String::make("#ff2d55") },
                             { "controlsOffset", Number::make(-12.5) },
                             { "manualOffsetX", Number::make(int64_t(-3)) },
                         }) },
        { "metrics", Dictionary::make({
                         { "ArtworkOriginX", Number::make(-100.0) },
                         { "ArtworkSizeX", Number::make(int64_t(200)) },
                         { "LegacyOffset", Number::make(12.75) },
                         { "MusicOffset", Number::make(0.1) },
                     }) },
        { "colour cache", colours },
        { "every kind", Array::make({
                            String::make(""),
                            String::make("Ünïcødé ✓ 日本 😀 a&b <c> ]]> \"q\" 'a'\ttab\nline"),
                            Number::make(int64_t(0)),
                            Number::make(int64_t(-1)),
                            Number::make(int64_t(1) << 40),
                            Number::make(INT64_MIN),
                            Number::make(INT64_MAX),
                            Number::make(1e300),
                            Number::make(-2.5e-300),
                            Number::make(HUGE_VAL),
                            Data::make({}),
                            Data::make({ 1 }),
                            Data::make({ 1, 2 }),
                            Data::make(bytes),
                            Date::make(0),
                            Date::make(-2147483648.0),
                            Date::make(2147483647.0),
                            Array::make(),
                            Dictionary::make(),
                            Dictionary::make({ { "", Number::make(true) } }),
                        }) },
        { "nested", Array::make({ Dictionary::make({ { "items", Array::make({ Array::make({ Dictionary::make({ { "deep", Array::make({ String::make("x") }) } }) }) }) } }) }) },
    };
}

// Turns XML into the binary form with libplist alone, so binary test input never depends on the
// code under test. The XML must be something libplist can read.
std::string binaryForm(const std::string& xml)
{
    plist_t node = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &node);
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &binary, &length);
    std::string bytes(binary, length);
    plist_to_bin_free(binary);
    plist_free(node);
    return bytes;
}

}

TEST(PropertyList, ReadsEveryValueKindFromXMLAndBinaryFiles)
{
    // The root must exist before any path is used: writeFile and PropertyList both take device
    // paths, and hostPath gives the real location beneath the root.
    testing_support::TemporaryDeviceRoot root;
    root.writeFile("/var/mobile/xml.plist", everyKindXML);
    root.writeFile("/var/mobile/binary.plist", binaryForm(everyKindXML));
    expectEveryKind(PropertyList::readDictionary("/var/mobile/xml.plist"));
    expectEveryKind(PropertyList::readDictionary("/var/mobile/binary.plist"));
}

TEST(PropertyList, AnythingButAWholePropertyListReadsAsNil)
{
    testing_support::TemporaryDeviceRoot root;
    std::string xml = everyKindXML;
    std::string binary = binaryForm(xml);
    struct Case {
        const char* name;
        std::string contents;
    };
    // Cutting 12 bytes from the binary leaves the wrong bytes in the place of its 32-byte trailer.
    // The garbage case is 19 characters and the literal's terminating zero, 20 in all, with a
    // correct signature at the front, so the signature alone must not be enough.
    const Case cases[] = {
        { "truncated XML", xml.substr(0, xml.size() / 2) },
        { "truncated binary", binary.substr(0, binary.size() - 12) },
        { "binary garbage", std::string("bplist00\xff\xfe\x01\x02garbage", 20) },
        { "text garbage", "this is not a property list" },
        { "empty", "" },
    };
    for (auto& testCase : cases) {
        root.writeFile("/var/mobile/bad.plist", testCase.contents);
        EXPECT_EQ(PropertyList::readFile("/var/mobile/bad.plist"), nullptr) << testCase.name;
    }
    root.writeFile("/var/mobile/array.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><true/></array></plist>");
    EXPECT_TRUE(PropertyList::readFile("/var/mobile/array.plist"));
    EXPECT_EQ(PropertyList::readDictionary("/var/mobile/array.plist"), nullptr) << "a top-level array is no dictionary";

    // A folder, a missing file and a path that is not absolute fail before there are any contents
    // to parse, and give the same nil as bad contents.
    std::filesystem::create_directories(root.hostPath("/var/mobile/folder.plist"));
    EXPECT_EQ(PropertyList::readFile("/var/mobile/folder.plist"), nullptr);
    EXPECT_EQ(PropertyList::readFile("/var/mobile/missing.plist"), nullptr);
    EXPECT_EQ(PropertyList::readFile("relative.plist"), nullptr);
}

TEST(PropertyList, AFailedReadSaysWhyAndWhere)
{
    std::string binary = binaryForm(everyKindXML);
    std::string damagedTrailer = binary;
    // The trailer is the last 32 bytes of a binary property list, and its byte 6 holds the width
    // of an entry in the offset table. The reported position is the start of the trailer, not this
    // byte.
    damagedTrailer[damagedTrailer.size() - 32 + 6] = 9; // an offset width of 9 bytes
    std::string deep;
    // The limit is 32 levels, so the 33rd array is the first one too many. Each tag has 7
    // characters, which puts that one at offset 32 * 7 = 224, column 225.
    for (int level = 0; level < 33; ++level)
        deep += "<array>";
    struct Case {
        const char* name;
        std::string contents;
        std::string reason;
        // Lines and columns count from 1 and offsets from 0. Binary input has no lines, so both
        // are 0 there, and empty input has no position at all.
        std::optional<InputPosition> position;
    };
    const Case cases[] = {
        { "a bad integer", "<plist><dict><key>a</key>\n<integer>x1</integer>\n</dict></plist>", "an <integer> that holds no 64-bit integer", InputPosition { 2, 1, 26 } },
        { "a control character after both kinds of line end", "<plist>\r\n<array>\r<string>a\x01</string>", "a character XML cannot carry", InputPosition { 3, 10, 26 } },
        { "a key without its value", "<plist><dict>\n<key>a</key>\n</dict></plist>", "a key without its value", InputPosition { 3, 1, 27 } },
        { "too deep", deep, "nested deeper than 32 levels", InputPosition { 1, 225, 224 } },
        { "more after the end", "<plist><array/></plist>\n<x/>", "more after the end of the property list", InputPosition { 2, 1, 24 } },
        { "a damaged binary trailer", damagedTrailer, "a malformed trailer", InputPosition { 0, 0, binary.size() - 32 } },
        { "empty", "", "empty", std::nullopt },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body runs in a lambda because a failed ASSERT returns from the enclosing function;
        // here that ends just this case, and the remaining ones still run.
        [&] {
            auto read = PropertyList::parse(reinterpret_cast<const uint8_t*>(c.contents.data()), c.contents.size());
            ASSERT_FALSE(read);
            EXPECT_EQ(read.reason(), c.reason);
            auto& position = read.failure().position;
            ASSERT_EQ(position.has_value(), c.position.has_value());
            if (position) {
                EXPECT_EQ(position->line, c.position->line);
                EXPECT_EQ(position->column, c.position->column);
                EXPECT_EQ(position->offset, c.position->offset);
            }
        }();
    }
}

TEST(PropertyList, WritesXMLAtomicallyAndReadsItBack)
{
    testing_support::TemporaryDeviceRoot root;
    // The writer does not make missing folders, as the last check of this test shows, so the
    // folder is prepared here.
    std::filesystem::create_directories(root.hostPath("/var/mobile"));
    auto written = Dictionary::make({
        { "SelectedTheme", String::make("Vinyl <Sleeve>") },
        { "manualOffsetX", Number::make(int64_t(-3)) },
        { "manualOffsetY", Number::make(2.5) },
        { "ArtworkBG", Number::make(true) },
        { "records", Dictionary::make({ { "1", Dictionary::make({ { "Primary", String::make("#ff2d55") } }) } }) },
    });
    ASSERT_TRUE(PropertyList::writeFile("/var/mobile/out.plist", written));
    auto read = PropertyList::readDictionary("/var/mobile/out.plist");
    ASSERT_TRUE(read);
    EXPECT_EQ(stringValue(read->objectForKey("SelectedTheme")), "Vinyl <Sleeve>");
    EXPECT_EQ(integerValue(read->objectForKey("manualOffsetX")), -3);
    EXPECT_DOUBLE_EQ(doubleValue(read->objectForKey("manualOffsetY")), 2.5);
    // Asks for the kind and not the value, because an integer 1 would also convert to true.
    EXPECT_TRUE(cast<Number>(read->objectForKey("ArtworkBG"))->isBoolean());
    EXPECT_TRUE(cast<Dictionary>(read->objectForKey("records")));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.hostPath("/var/mobile")), {}), 1);

    // Into a folder that does not exist, the write fails and creates nothing.
    EXPECT_FALSE(PropertyList::writeFile("/var/missing/out.plist", written));
    // The folder itself must still be absent: a failed write may not leave a new directory behind.
    EXPECT_FALSE(std::filesystem::exists(root.hostPath("/var/missing")));
}

TEST(PropertyList, ConcurrentWritersNeverLeaveAPartialFile)
{
    testing_support::TemporaryDeviceRoot root;
    std::filesystem::create_directories(root.hostPath("/cache"));
    // The two dictionaries have the same 300 keys and texts of the same length and differ just in
    // the letter, so a complete file from either writer has a count of 300.
    auto makeRecords = [](char letter) {
        Dictionary::Entries entries;
        for (int i = 0; i < 300; ++i)
            entries.emplace(std::to_string(i), String::make(std::string(40, letter)));
        return Dictionary::make(std::move(entries));
    };
    auto first = makeRecords('a');
    auto second = makeRecords('b');
    std::atomic<bool> stop = false;
    std::atomic<int> wholeReads = 0, badReads = 0;
    std::thread reader([&] {
        while (!stop) {
            // A nil reading is counted on neither side, since the file does not exist until the
            // first write has finished. A dictionary with any other count than 300 is a bad read.
            if (auto read = PropertyList::readDictionary("/cache/colours.plist"))
                read->count() == 300 ? ++wholeReads : ++badReads;
        }
    });
    std::thread writerA([&] { for (int i = 0; i < 50; ++i) EXPECT_TRUE(PropertyList::writeFile("/cache/colours.plist", first)); });
    std::thread writerB([&] { for (int i = 0; i < 50; ++i) EXPECT_TRUE(PropertyList::writeFile("/cache/colours.plist", second)); });
    // Both writers are joined before stop is set, so the reader keeps reading for as long as
    // either writes. The counters are looked at only after the reader has ended.
    writerA.join();
    writerB.join();
    stop = true;
    reader.join();
    EXPECT_EQ(badReads, 0);
    EXPECT_EQ(PropertyList::readDictionary("/cache/colours.plist")->count(), 300u);
}

TEST(PropertyList, ReadsOrdinaryFilesAsLibplistDoes)
{
    for (auto& [name, value] : ordinaryValues()) {
        for (Form form : { Form::xml, Form::binary }) {
            std::string file = libplistWrites(value, form);
            // A failed parse becomes nil, which sameValue rejects, so failures need no check of
            // their own.
            Id ours = PropertyList::parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()).valueOr(nullptr);
            EXPECT_TRUE(sameValue(ours, libplistReads(file))) << name << (form == Form::xml ? " (XML)" : " (binary)");
            // Comparing with the original as well catches a loss on the way into the file, where
            // both readers would agree on the same wrong value.
            EXPECT_TRUE(sameValue(ours, value)) << name << (form == Form::xml ? " (XML)" : " (binary)");
        }
    }
}

TEST(PropertyList, WritesWhatLibplistAndOurReaderReadTheSame)
{
    for (auto& entry : ordinaryValues()) {
        const char* name = entry.first;
        const Id& value = entry.second;
        SCOPED_TRACE(name);
        [&] {
            auto xml = PropertyList::toXML(value);
            ASSERT_TRUE(xml) << name;
            // Our output is read by libplist first and by our own reader next, so a mistake that
            // our writer and reader share would still show.
            EXPECT_TRUE(sameValue(libplistReads(*xml), value)) << name;
            EXPECT_TRUE(sameValue(PropertyList::parse(reinterpret_cast<const uint8_t*>(xml->data()), xml->size()).valueOr(nullptr), value)) << name;
        }();
    }
    // Laid out as libplist lays it out, but for reals, which are written
    // shortest.
    auto simple = Dictionary::make({ { "a", Array::make({ String::make("x"), Array::make(), Number::make(true) }) }, { "b", Dictionary::make() } });
    // The texts are compared whole, whitespace included, so the sample holds no reals.
    EXPECT_EQ(*PropertyList::toXML(simple), libplistWrites(simple, Form::xml));
    EXPECT_NE(PropertyList::toXML(Number::make(0.1))->find("<real>0.1</real>"), std::string::npos);

    // An unsigned integer is written as it was read, and libplist takes it
    // as the same unsigned number (its binary form then holds 16 bytes).
    auto huge = *PropertyList::toXML(Dictionary::make({ { "huge", Number::make(UINT64_MAX) } }));
    EXPECT_NE(huge.find("<integer>18446744073709551615</integer>"), std::string::npos) << huge;
    plist_t node = nullptr;
    plist_from_xml(huge.data(), static_cast<uint32_t>(huge.size()), &node);
    ASSERT_TRUE(node);
    uint64_t read = 0;
    // Read directly from the node, because fromNode would turn this value into -1. The item
    // belongs to the dictionary node, so it is read before that node is freed.
    plist_get_uint_val(plist_dict_get_item(node, "huge"), &read);
    plist_free(node);
    EXPECT_EQ(read, UINT64_MAX);
    std::string binary = binaryForm(huge);
    auto back = cast<Dictionary>(PropertyList::parse(reinterpret_cast<const uint8_t*>(binary.data()), binary.size()).valueOr(nullptr));
    ASSERT_TRUE(back);
    // Matches only if the binary reader kept the number unsigned, since sameValue compares the
    // kind before the value.
    EXPECT_TRUE(sameValue(back->objectForKey("huge"), Number::make(UINT64_MAX)));
}

// What the XML form cannot carry fails the whole document, and a text that
// needs a character reference keeps it.
TEST(PropertyListWriter, WritesWhatReadsBackAndNothingElse)
{
    // Gives nil both when the writer refuses the value and when the reader rejects what was
    // written.
    auto roundTrip = [](const Id& value) {
        auto xml = PropertyList::toXML(value);
        return xml ? PropertyList::parse(reinterpret_cast<const uint8_t*>(xml->data()), xml->size()).valueOr(nullptr) : nullptr;
    };
    // A bare carriage return would come back as a newline, as XML readers normalise line ends, so
    // it has to be written as a reference. The text &amp; must have its own ampersand escaped to
    // come back as five characters. The last text is U+10FFFD, close to the top of Unicode.
    for (const char* text : { "carriage\rreturn\r\n", "]]>", "&amp;", "\xf4\x8f\xbf\xbd" })
        EXPECT_EQ(stringValue(roundTrip(String::make(text))), text) << testing::PrintToString(text);

    auto itself = Dictionary::make();
    itself->setObject("itself", itself);
    // The texts with a NUL are built with an explicit length, as the string would otherwise end at
    // the NUL. Both year cases lie one second outside the range that WritesDatesOfEveryYear
    // accepts at its ends.
    const std::pair<const char*, Id> unwritable[] = {
        { "a NUL", String::make(std::string("a\0b", 3)) },
        { "a control character", String::make("bell\x07") },
        { "lead byte 0xF5", String::make("\xf5\x80\x80\x80") },
        { "a surrogate", String::make("\xed\xa0\x80") },
        { "U+FFFE", String::make("\xef\xbf\xbe") },
        { "a NUL in a key", Dictionary::make({ { std::string("a\0b", 3), Number::make(true) } }) },
        { "a date before year 1", Date::make(-63113904001.0) },
        { "a date after year 9999", Date::make(252423993600.0) },
        { "a date that is not a number", Date::make(std::nan("")) },
        { "nil", nullptr },
        { "nil in an array", Array::make({ String::make("a"), nullptr }) },
        { "an object of no property-list kind", newPlainObject() },
        { "a dictionary that holds itself", itself },
    };
    for (auto& [name, value] : unwritable)
        EXPECT_FALSE(PropertyList::toXML(value)) << name;
    // Takes the dictionary out of itself again, so that the test does not end with an object that
    // holds a reference to itself.
    itself->setObject("itself", nullptr);
}

// Dates outside 32-bit seconds since 2001 (before 1933, after 2069) are
// ordinary; leap years by the Gregorian rule.
TEST(PropertyListWriter, WritesDatesOfEveryYear)
{
    // Worked example: 2032-02-29 is 31 * 365 days plus 7 leap days plus 59 days after the
    // reference date, 11381 * 86400 = 983318400. The year 1600 has a 29 February because 400
    // divides it; 2100 has none, so its 28 February and 1 March are 86400 seconds apart.
    const std::pair<double, const char*> dates[] = {
        { -63113904000.0, "0001-01-01T00:00:00Z" },
        { -3187296000.0, "1900-01-01T00:00:00Z" },
        { -2147483649.0, "1932-12-13T20:45:51Z" },
        { 2147483648.0, "2069-01-19T03:14:08Z" },
        { 252423993599.0, "9999-12-31T23:59:59Z" },
        { 0.5, "2001-01-01T00:00:00Z" },
        { -0.5, "2000-12-31T23:59:59Z" },
        { 983318400.0, "2032-02-29T00:00:00Z" },
        { 3129148800.0, "2100-02-28T00:00:00Z" },
        { 3129235200.0, "2100-03-01T00:00:00Z" },
        { -12649305600.0, "1600-02-29T00:00:00Z" },
    };
    for (auto& entry : dates) {
        double seconds = entry.first;
        const char* text = entry.second;
        SCOPED_TRACE(text);
        [&] {
            auto xml = PropertyList::toXML(Date::make(seconds));
            ASSERT_TRUE(xml) << text;
            EXPECT_NE(xml->find(std::string("<date>") + text + "</date>"), std::string::npos) << *xml;
            auto read = cast<Date>(PropertyList::parse(reinterpret_cast<const uint8_t*>(xml->data()), xml->size()).valueOr(nullptr));
            ASSERT_TRUE(read) << text;
            // Fractions round down, not towards zero: -0.5 becomes -1, the last second of 2000,
            // where dropping the fraction would give 2001.
            EXPECT_EQ(read->secondsSinceReferenceDate(), std::floor(seconds)) << text;
        }();
    }
}

TEST(PropertyListText, ValidTexts)
{
    // The invalid sequences each break one rule: c0 af and e0 80 af are overlong spellings of a
    // slash, ed a0 80 is a surrogate, ef bf be and ef bf bf are U+FFFE and U+FFFF, f4 90 80 80 is
    // one past U+10FFFF, and a lone 80 continues nothing. Control characters below a space fail
    // except tab, newline and carriage return, while 7f passes.
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        { "1234", true }, { "tab\tand\nnewline", true }, { "carriage\rreturn", true }, { "", true },
        { "\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80", true }, { "\xf4\x8f\xbf\xbd", true }, { "\xef\xbf\xbd", true },
        { std::string("nul\0", 4), false }, { "\x1f", false }, { "\x7f", true },
        { "\xc3", false }, { "\xc0\xaf", false }, { "\xe0\x80\xaf", false }, { "\xed\xa0\x80", false },
        { "\xef\xbf\xbe", false }, { "\xef\xbf\xbf", false }, { "\xf4\x90\x80\x80", false }, { "\x80", false },
        { "\xf5\x80\x80\x80", false }, { "\xf8\x88\x80\x80\x80", false }, { "\xfe", false }, { "\xff", false },
    };
    for (auto& c : cases)
        EXPECT_EQ(PropertyList::isWritableText(c.text), c.valid) << testing::PrintToString(c.text);
}
