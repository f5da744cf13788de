// Files made to break a property-list reader: each reads as nil, under the
// readers' own limits and with the size limit lifted (so that the other
// guards are seen to hold on their own); and every limit, at the limit and
// one past it. The files are made here, not kept as fixtures.
#include "BinaryPlist.h"
#include "HostilePropertyLists.h"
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
using namespace foundation_tests;

namespace {

// Everything as for a document, but no file is too long.
constexpr PropertyList::Limits anyLength { SIZE_MAX, PropertyList::documentLimits.depth, PropertyList::documentLimits.objects };

Id parse(const std::string& bytes, const PropertyList::Limits& limits = PropertyList::documentLimits)
{
    return PropertyList::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limits).valueOr(nullptr);
}

TEST(PropertyListHostileFiles, EachReadsAsNilWithinTheLimits)
{
    for (auto& file : hostilePropertyLists()) {
        EXPECT_EQ(parse(file.bytes), nullptr) << file.name;
        EXPECT_EQ(parse(file.bytes, anyLength), nullptr) << file.name << ", with no size limit";
        EXPECT_TRUE(parse(file.twin)) << file.name << ", mended";
    }
}

// The same files through the reader of entries (the colour cache's).
TEST(PropertyListHostileFiles, EachReadsAsDamagedEntryByEntry)
{
    for (auto& file : hostilePropertyLists()) {
        bool whole = bool(PropertyList::readEntries(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size(), anyLength, anyLength.objects,
            [&](std::string, Id, size_t) { return true; }));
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
        { "<string>a<![CDATA[\r\n\xc3\xa9]]>b</string>", String::make("a\n\xc3\xa9" "b") },
        { "<string>&#x1F600;&#233;</string>", String::make("\xf0\x9f\x98\x80\xc3\xa9") },
        { "<true></true>", Number::make(true) },
        { "<string/>", String::make("") },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.xml);
        [&] {
            Id read = parse(xmlDocument(c.xml));
            ASSERT_TRUE(read) << c.xml;
            EXPECT_EQ(read->isa(), c.expected->isa()) << c.xml;
            if (auto* date = dynamic_cast<Date*>(read.get()))
                EXPECT_EQ(date->secondsSinceReferenceDate(), cast<Date>(c.expected)->secondsSinceReferenceDate()) << c.xml;
            else if (auto* number = dynamic_cast<Number*>(read.get()))
                EXPECT_EQ(number->value(), cast<Number>(c.expected)->value()) << c.xml;
            else
                EXPECT_EQ(stringValue(read), stringValue(c.expected)) << c.xml;
        }();
    }
    for (const char* bad : { "<string><![CDATA[\x01]]></string>", "<string><![CDATA[\xc3]]></string>", "<date>1900-02-29T00:00:00Z</date>", "<date>2001-01-01T24:00:00Z</date>", "<date>10000-01-01T00:00:00Z</date>", "<integer></integer>", "<real>1.5x</real>" })
        EXPECT_EQ(parse(xmlDocument(bad)), nullptr) << bad;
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
    EXPECT_TRUE(parse(xmlDocument("<array>" + repeated("<true/>", limit - 1) + "</array>")));
    EXPECT_EQ(parse(xmlDocument("<array>" + repeated("<true/>", limit) + "</array>")), nullptr);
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
    std::string file = xmlDocument("<true/>");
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
    std::string file = xmlDocument("<dict><key>b</key><array><true/><false/></array><key>a</key><string>x</string><key>b</key><integer>1</integer></dict>");
    std::vector<std::pair<std::string, size_t>> taken;
    EXPECT_TRUE(PropertyList::readEntries(reinterpret_cast<const uint8_t*>(file.data()), file.size(), PropertyList::documentLimits, 3,
        [&](std::string key, Id value, size_t objects) {
            EXPECT_TRUE(value);
            taken.emplace_back(std::move(key), objects);
            return true;
        }));
    EXPECT_EQ(taken, (std::vector<std::pair<std::string, size_t>> { { "b", 3 }, { "a", 1 }, { "b", 1 } }));

    // Only a dictionary has entries; a taker that says stop stops the read.
    std::string array = xmlDocument("<array><true/></array>");
    auto take = [](std::string, Id, size_t) { return false; };
    EXPECT_FALSE(PropertyList::readEntries(reinterpret_cast<const uint8_t*>(array.data()), array.size(), PropertyList::documentLimits, 3, take));
    EXPECT_FALSE(PropertyList::readEntries(reinterpret_cast<const uint8_t*>(file.data()), file.size(), PropertyList::documentLimits, 3, take));
}

// One entry's value is held whole before it is handed over, so each is
// bounded on its own: here a binary bomb under one key.
TEST(PropertyListEntries, ObjectsPerEntryAtTheLimitAndOnePast)
{
    BinaryPlist plist;
    auto level = plist.array({});
    auto leaf = plist.boolean(true);
    plist.setArray(level, std::vector<BinaryPlist::Index>(100, leaf));
    auto top = plist.array(std::vector<BinaryPlist::Index>(100, level));
    std::string file = plist.finish(plist.dictionary({ plist.ascii("bomb"), plist.ascii("small") }, { top, leaf }));
    auto read = [&](size_t objectsPerEntry) {
        return PropertyList::readEntries(reinterpret_cast<const uint8_t*>(file.data()), file.size(), anyLength, objectsPerEntry,
            [](std::string, Id, size_t) { return true; });
    };
    EXPECT_TRUE(read(1 + 100 + 100 * 100));
    EXPECT_FALSE(read(100 * 100 + 100));
}

}
