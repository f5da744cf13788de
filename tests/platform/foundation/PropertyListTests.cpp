#include "TemporaryDeviceRoot.h"
#include "platform/foundation/Array.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <plist/plist.h>
#include <sys/stat.h>
#include <thread>

using namespace platform;

namespace {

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
</dict>
</plist>
)";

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
    EXPECT_EQ(bytes->bytes(), (std::vector<uint8_t> { 0, 1, 2 }));
    auto when = cast<Date>(dictionary->objectForKey("when"));
    ASSERT_TRUE(when);
    EXPECT_DOUBLE_EQ(when->secondsSinceReferenceDate(), 86400);
}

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

    std::filesystem::create_directories(root.hostPath("/var/mobile/folder.plist"));
    EXPECT_EQ(PropertyList::readFile("/var/mobile/folder.plist"), nullptr);
    EXPECT_EQ(PropertyList::readFile("/var/mobile/missing.plist"), nullptr);
    EXPECT_EQ(PropertyList::readFile("relative.plist"), nullptr);
}

TEST(PropertyList, WritesXMLAtomicallyAndReadsItBack)
{
    testing_support::TemporaryDeviceRoot root;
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
    EXPECT_TRUE(cast<Number>(read->objectForKey("ArtworkBG"))->isBoolean());
    EXPECT_TRUE(cast<Dictionary>(read->objectForKey("records")));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.hostPath("/var/mobile")), {}), 1);

    // Into a folder that does not exist, the write fails and creates nothing.
    EXPECT_FALSE(PropertyList::writeFile("/var/missing/out.plist", written));
    EXPECT_FALSE(std::filesystem::exists(root.hostPath("/var/missing")));
}

TEST(PropertyList, ConcurrentWritersNeverLeaveAPartialFile)
{
    testing_support::TemporaryDeviceRoot root;
    std::filesystem::create_directories(root.hostPath("/cache"));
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
            if (auto read = PropertyList::readDictionary("/cache/colours.plist"))
                read->count() == 300 ? ++wholeReads : ++badReads;
        }
    });
    std::thread writerA([&] { for (int i = 0; i < 50; ++i) EXPECT_TRUE(PropertyList::writeFile("/cache/colours.plist", first)); });
    std::thread writerB([&] { for (int i = 0; i < 50; ++i) EXPECT_TRUE(PropertyList::writeFile("/cache/colours.plist", second)); });
    writerA.join();
    writerB.join();
    stop = true;
    reader.join();
    EXPECT_EQ(badReads, 0);
    EXPECT_EQ(PropertyList::readDictionary("/cache/colours.plist")->count(), 300u);
}
