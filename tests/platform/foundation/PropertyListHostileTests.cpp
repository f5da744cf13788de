// Files made to break a property-list reader: each reads as nil, under the
// readers' own limits and with the size limit lifted (so that the other
// guards are seen to hold on their own); and every limit, at the limit and
// one past it. The files are made here, not kept as fixtures.
#include "BinaryPlist.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace platform;
using foundation_tests::BinaryPlist;

namespace {

// Everything as for a document, but no file is too long.
constexpr PropertyList::Limits anyLength { SIZE_MAX, PropertyList::documentLimits.depth, PropertyList::documentLimits.objects };

Id parse(const std::string& bytes, const PropertyList::Limits& limits = PropertyList::documentLimits)
{
    return PropertyList::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limits);
}

std::string xml(std::string_view body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + std::string(body) + "\n</plist>\n";
}

std::string repeated(std::string_view piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string nestedXML(size_t levels)
{
    return xml(repeated("<array>", levels) + repeated("</array>", levels));
}

// `levels` arrays, each holding the next; the innermost holds `true`.
std::string nestedBinary(size_t levels)
{
    BinaryPlist plist;
    std::vector<BinaryPlist::Index> arrays;
    for (size_t i = 0; i < levels; ++i)
        arrays.push_back(plist.array({}));
    auto leaf = plist.boolean(true);
    for (size_t i = 0; i < levels; ++i)
        plist.setArray(arrays[i], { i + 1 < levels ? arrays[i + 1] : leaf });
    return plist.finish(arrays[0]);
}

// `levels` arrays, each referencing the one below `width` times: a few
// hundred bytes that stand for width^levels values.
std::string referenceBomb(size_t width, size_t levels)
{
    BinaryPlist plist;
    std::vector<BinaryPlist::Index> arrays;
    for (size_t i = 0; i < levels; ++i)
        arrays.push_back(plist.array({}));
    auto leaf = plist.boolean(true);
    for (size_t i = 0; i < levels; ++i)
        plist.setArray(arrays[i], std::vector<BinaryPlist::Index>(width, i + 1 < levels ? arrays[i + 1] : leaf));
    return plist.finish(arrays[0]);
}

std::string binaryDictionary(BinaryPlist& plist, BinaryPlist::Index key, BinaryPlist::Index value)
{
    return plist.finish(plist.dictionary({ key }, { value }));
}

std::string manyKeys(size_t count)
{
    std::string body = "<dict>";
    for (size_t i = 0; i < count; ++i)
        body += "<key>" + std::to_string(i) + "</key><true/>";
    return xml(body + "</dict>");
}

// A hostile file and its mended twin: the same construction without the
// fault, which reads, so that each case is seen to fail for its own fault.
struct Hostile {
    const char* name;
    std::string bytes;
    std::string twin;
};

std::vector<Hostile> makeHostileFiles()
{
    std::vector<Hostile> files;
    auto add = [&](const char* name, std::string bytes, std::string twin) { files.push_back({ name, std::move(bytes), std::move(twin) }); };
    auto binary = [](auto make) { BinaryPlist plist; return make(plist); };
    auto dictionaryOf = [](std::string_view key, std::string_view value) {
        return xml("<dict><key>" + std::string(key) + "</key><string>" + std::string(value) + "</string></dict>");
    };

    add("NUL in an XML string", dictionaryOf("SelectedTheme", std::string("Plain\0/../x", 11)), dictionaryOf("SelectedTheme", "Plain_/../x"));
    add("NUL in an XML key", dictionaryOf(std::string("Selected\0Theme", 14), "Plain"), dictionaryOf("Selected_Theme", "Plain"));
    add("NUL as a character reference", dictionaryOf("SelectedTheme", "Plain&#0;"), dictionaryOf("SelectedTheme", "Plain&#48;"));
    auto utf16Value = [&](std::u16string text) {
        return binary([&](BinaryPlist& plist) { return binaryDictionary(plist, plist.ascii("SelectedTheme"), plist.utf16(text)); });
    };
    add("NUL in a binary UTF-16 string", utf16Value(std::u16string(u"Pl\0\u00e9", 4)), utf16Value(u"Pl_\u00e9"));
    auto utf16Key = [&](std::u16string text) {
        return binary([&](BinaryPlist& plist) { return binaryDictionary(plist, plist.utf16(text), plist.boolean(true)); });
    };
    add("NUL in a binary UTF-16 key", utf16Key(std::u16string(u"Sel\0\u00e9", 5)), utf16Key(u"Sel_\u00e9"));
    auto asciiValue = [&](std::string text) {
        return binary([&](BinaryPlist& plist) { return binaryDictionary(plist, plist.ascii("SelectedTheme"), plist.ascii(text)); });
    };
    add("NUL in a binary ASCII string", asciiValue(std::string("Pl\0in", 5)), asciiValue("Pl_in"));
    add("10^6 nested XML levels", nestedXML(1000000), nestedXML(PropertyList::maximumDepth));
    add("10^5 nested binary levels", nestedBinary(100000), nestedBinary(PropertyList::maximumDepth));
    add("16-way, 8-level binary reference bomb", referenceBomb(16, 8), referenceBomb(16, 3));
    add("50 MB of empty arrays", xml("<array>" + repeated("<array/>", 50000000 / 8) + "</array>"), xml("<array>" + repeated("<array/>", 1000) + "</array>"));
    add("2 million keys", manyKeys(2000000), manyKeys(1000));
    add("a date before year 1", xml("<date>0000-12-31T23:59:59Z</date>"), xml("<date>0001-01-01T00:00:00Z</date>"));
    add("a binary date 10^20 seconds before 2001", binary([](BinaryPlist& plist) { return plist.finish(plist.date(-1e20)); }),
        binary([](BinaryPlist& plist) { return plist.finish(plist.date(-3187296000.0)); }));
    add("a binary date that is not a number", binary([](BinaryPlist& plist) { return plist.finish(plist.date(std::nan(""))); }),
        binary([](BinaryPlist& plist) { return plist.finish(plist.date(0)); }));
    auto loop = [](bool closed) {
        BinaryPlist plist;
        auto outer = plist.array({});
        auto inner = plist.array({});
        plist.setArray(outer, { inner });
        plist.setArray(inner, closed ? std::vector<BinaryPlist::Index> { outer } : std::vector<BinaryPlist::Index> {});
        return plist.finish(outer);
    };
    add("two binary arrays that hold each other", loop(true), loop(false));
    add("a binary lone surrogate", binary([](BinaryPlist& plist) { return plist.finish(plist.utf16(u"\xd800")); }),
        binary([](BinaryPlist& plist) { return plist.finish(plist.utf16(u"\xd800\xdc00")); }));
    add("invalid UTF-8 lead byte 0xF5", xml("<string>\xf5\x80\x80\x80</string>"), xml("<string>\xf4\x80\x80\x80</string>"));
    add("a control character", xml("<string>bell\x07</string>"), xml("<string>bell\t</string>"));
    add("an entity of the document's own", "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"[x]\"><plist><string>&amp;</string></plist>");
    add("an unknown entity", xml("<string>&nbsp;</string>"), xml("<string>&quot;</string>"));
    add("an integer past 64 bits", xml("<integer>9223372036854775808</integer>"), xml("<integer>9223372036854775807</integer>"));
    add("a hexadecimal integer", xml("<integer>0x10</integer>"), xml("<integer>0010</integer>"));
    auto sixteenByteInteger = [&](char high) {
        return binary([&](BinaryPlist& plist) { return plist.finish(plist.raw(std::string("\x14\0\0\0\0\0\0\0", 8) + high + std::string(8, '\0'))); });
    };
    add("a binary integer past 64 bits", sixteenByteInteger('\x01'), sixteenByteInteger('\0'));
    auto dataOfLength = [&](std::string length) {
        return binary([&](BinaryPlist& plist) { return plist.finish(plist.raw("\x4f\x13" + length + "data")); });
    };
    add("a binary data length past the file", dataOfLength(std::string("\x7f\xff\xff\xff\xff\xff\xff\xff", 8)), dataOfLength(std::string("\0\0\0\0\0\0\0\x04", 8)));
    auto arrayOfCount = [&](std::string count) {
        return binary([&](BinaryPlist& plist) { return plist.finish(plist.raw("\xaf\x13" + count + "\x01"), 1); });
    };
    add("a binary array count past the file", arrayOfCount(std::string("\x1f\xff\xff\xff\xff\xff\xff\xff", 8)), arrayOfCount(std::string("\0\0\0\0\0\0\0\0", 8)));
    auto referenceTo = [&](char reference) {
        BinaryPlist plist;
        std::string file = plist.finish(plist.array({ plist.boolean(true) }));
        file[10] = reference; // the array's one reference (the array follows the leaf)
        return file;
    };
    add("a binary reference past the objects", referenceTo('\x07'), referenceTo('\0'));
    auto tableAt = [&](char start) {
        BinaryPlist plist;
        std::string file = plist.finish(plist.boolean(true));
        file[file.size() - 1] = start; // where the offset table starts
        return file;
    };
    add("a binary offset table past the end", tableAt('\x40'), tableAt('\x09'));
    add("a binary UID", binary([](BinaryPlist& plist) { return plist.finish(plist.raw("\x80\x01")); }),
        binary([](BinaryPlist& plist) { return plist.finish(plist.raw("\x10\x01")); }));
    add("a binary dictionary with a number for a key", binary([](BinaryPlist& plist) { return binaryDictionary(plist, plist.integer(1), plist.boolean(true)); }),
        binary([](BinaryPlist& plist) { return binaryDictionary(plist, plist.ascii("1"), plist.boolean(true)); }));
    add("a key without a value", xml("<dict><key>a</key></dict>"), xml("<dict><key>a</key><true/></dict>"));
    add("a value without a key", xml("<dict><true/></dict>"), xml("<dict><key/><true/></dict>"));
    add("two top-level values", xml("<true/><false/>"), xml("<true/>"));
    add("an element inside a string", xml("<string>a<b/>c</string>"), xml("<string>a<!-- b -->c</string>"));
    add("a mismatched end tag", xml("<array></dict>"), xml("<array></array>"));
    return files;
}

const std::vector<Hostile>& hostileFiles()
{
    static const std::vector<Hostile> files = makeHostileFiles();
    return files;
}

TEST(PropertyListHostileFiles, EachReadsAsNilWithinTheLimits)
{
    for (auto& file : hostileFiles()) {
        EXPECT_EQ(parse(file.bytes), nullptr) << file.name;
        EXPECT_EQ(parse(file.bytes, anyLength), nullptr) << file.name << ", with no size limit";
        EXPECT_TRUE(parse(file.twin)) << file.name << ", mended";
    }
}

// The same files through the reader of entries (the colour cache's).
TEST(PropertyListHostileFiles, EachReadsAsDamagedEntryByEntry)
{
    for (auto& file : hostileFiles()) {
        bool whole = PropertyList::readEntries(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size(), anyLength,
            [&](std::string, Id, size_t) { return true; });
        EXPECT_FALSE(whole) << file.name;
    }
}

TEST(PropertyListValues, AreReadAsWritten)
{
    struct Case {
        const char* xml;
        Id expected;
    };
    const Case cases[] = {
        { "<integer>010</integer>", Number::make(int64_t(10)) },
        { "<integer>09</integer>", Number::make(int64_t(9)) },
        { "<integer>-010</integer>", Number::make(int64_t(-10)) },
        { "<integer>+7</integer>", Number::make(int64_t(7)) },
        { "<integer> 12 </integer>", Number::make(int64_t(12)) },
        { "<integer>-9223372036854775808</integer>", Number::make(INT64_MIN) },
        { "<real>012.5</real>", Number::make(12.5) },
        { "<real>+infinity</real>", Number::make(HUGE_VAL) },
        { "<real>-1e3</real>", Number::make(-1000.0) },
        { "<date>1900-01-01T00:00:00Z</date>", Date::make(-3187296000.0) },
        { "<date>0001-01-01T00:00:00Z</date>", Date::make(-63113904000.0) },
        { "<date>9999-12-31T23:59:59Z</date>", Date::make(252423993599.0) },
        { "<string>a&#13;b\r\nc\rd</string>", String::make("a\rb\nc\nd") },
        { "<string><![CDATA[<&>]]></string>", String::make("<&>") },
        { "<string>&#x1F600;&#233;</string>", String::make("\xf0\x9f\x98\x80\xc3\xa9") },
        { "<true></true>", Number::make(true) },
        { "<string/>", String::make("") },
    };
    for (auto& c : cases) {
        Id read = parse(xml(c.xml));
        ASSERT_TRUE(read) << c.xml;
        EXPECT_EQ(read->isa(), c.expected->isa()) << c.xml;
        if (auto* date = dynamic_cast<Date*>(read.get()))
            EXPECT_EQ(date->secondsSinceReferenceDate(), cast<Date>(c.expected)->secondsSinceReferenceDate()) << c.xml;
        else if (auto* number = dynamic_cast<Number*>(read.get()))
            EXPECT_EQ(number->value(), cast<Number>(c.expected)->value()) << c.xml;
        else
            EXPECT_EQ(stringValue(read), stringValue(c.expected)) << c.xml;
    }
    for (const char* bad : { "<date>1900-02-29T00:00:00Z</date>", "<date>2001-01-01T24:00:00Z</date>", "<date>10000-01-01T00:00:00Z</date>", "<integer></integer>", "<real>1.5x</real>" })
        EXPECT_EQ(parse(xml(bad)), nullptr) << bad;
}

TEST(PropertyListLimits, DepthAtTheLimitAndOnePast)
{
    size_t limit = PropertyList::documentLimits.depth;
    EXPECT_TRUE(parse(nestedXML(limit)));
    EXPECT_EQ(parse(nestedXML(limit + 1)), nullptr);
    EXPECT_TRUE(parse(nestedBinary(limit)));
    EXPECT_EQ(parse(nestedBinary(limit + 1)), nullptr);

    PropertyList::Limits shallow = PropertyList::documentLimits;
    shallow.depth = 2;
    EXPECT_TRUE(parse(nestedXML(2), shallow));
    EXPECT_EQ(parse(nestedXML(3), shallow), nullptr);
}

TEST(PropertyListLimits, ObjectsAtTheLimitAndOnePast)
{
    size_t limit = PropertyList::documentLimits.objects;
    // The array is an object too.
    EXPECT_TRUE(parse(xml("<array>" + repeated("<true/>", limit - 1) + "</array>")));
    EXPECT_EQ(parse(xml("<array>" + repeated("<true/>", limit) + "</array>")), nullptr);
    // A dictionary's keys count as well: n entries are 2n + 1 objects.
    EXPECT_TRUE(parse(manyKeys((limit - 1) / 2)));
    EXPECT_EQ(parse(manyKeys((limit - 1) / 2 + 1)), nullptr);

    // Binary references count each time they are followed: 2 arrays of 128
    // references to the next (the last to a leaf) are 1 + 128 + 128² objects.
    PropertyList::Limits limits = PropertyList::documentLimits;
    limits.objects = 1 + 128 + 128 * 128;
    EXPECT_TRUE(parse(referenceBomb(128, 2), limits));
    --limits.objects;
    EXPECT_EQ(parse(referenceBomb(128, 2), limits), nullptr);
}

TEST(PropertyListLimits, FileLengthAtTheLimitAndOnePast)
{
    size_t limit = PropertyList::documentLimits.fileBytes;
    std::string file = xml("<true/>");
    file += std::string(limit - file.size(), '\n');
    EXPECT_TRUE(parse(file));
    file += '\n';
    EXPECT_EQ(parse(file), nullptr);
}

// A shared binary string is copied for each reference, and the copies stop at
// twice the file's length plus the allowance.
TEST(PropertyListLimits, CopiedTextAtTheLimitAndOnePast)
{
    constexpr size_t references = 1000;
    auto fileWithText = [&](size_t textLength, size_t padding) {
        BinaryPlist plist;
        auto text = plist.ascii(std::string(textLength, 'x'));
        return plist.finish(plist.array(std::vector<BinaryPlist::Index>(references, text)), 2, 4, padding);
    };
    // The file's length does not depend on the text's beyond its own bytes,
    // so the padding that puts the copies exactly at the limit can be solved
    // for.
    size_t textLength = 200;
    size_t base = fileWithText(textLength, 0).size();
    size_t copied = references * textLength;
    ASSERT_GT(copied, 2 * base + PropertyList::copiedBytesAllowance);
    size_t padding = (copied - PropertyList::copiedBytesAllowance - 2 * base) / 2;
    ASSERT_EQ(2 * (base + padding) + PropertyList::copiedBytesAllowance, copied);
    EXPECT_TRUE(parse(fileWithText(textLength, padding)));
    EXPECT_EQ(parse(fileWithText(textLength, padding - 1)), nullptr);
}

TEST(PropertyListEntries, ComeOneByOneInTheFileOrder)
{
    std::string file = xml("<dict><key>b</key><array><true/><false/></array><key>a</key><string>x</string><key>b</key><integer>1</integer></dict>");
    std::vector<std::pair<std::string, size_t>> taken;
    EXPECT_TRUE(PropertyList::readEntries(reinterpret_cast<const uint8_t*>(file.data()), file.size(), PropertyList::documentLimits,
        [&](std::string key, Id value, size_t objects) {
            EXPECT_TRUE(value);
            taken.emplace_back(std::move(key), objects);
            return true;
        }));
    EXPECT_EQ(taken, (std::vector<std::pair<std::string, size_t>> { { "b", 3 }, { "a", 1 }, { "b", 1 } }));

    // Only a dictionary has entries; a taker that says stop stops the read.
    std::string array = xml("<array><true/></array>");
    auto take = [](std::string, Id, size_t) { return false; };
    EXPECT_FALSE(PropertyList::readEntries(reinterpret_cast<const uint8_t*>(array.data()), array.size(), PropertyList::documentLimits, take));
    EXPECT_FALSE(PropertyList::readEntries(reinterpret_cast<const uint8_t*>(file.data()), file.size(), PropertyList::documentLimits, take));
}

}
