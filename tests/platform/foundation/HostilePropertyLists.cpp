// The hostile property lists: generated, never kept as fixtures.
#include "HostilePropertyLists.h"

#include "BinaryPlist.h"
#include "platform/foundation/PropertyList.h"

#include <cmath>

using namespace platform;

namespace foundation_tests {

namespace {

// The smallest file that puts a chosen string or object in the key or value position. Both indexes
// must come from this same `plist`.
std::string binaryDictionary(BinaryPlist& plist, BinaryPlist::Index key, BinaryPlist::Index value)
{
    return plist.finish(plist.dictionary({ key }, { value }));
}

// The first of `levels` arrays, each holding `width` references to the next
// (the last's to one leaf): width^levels objects once expanded.
BinaryPlist::Index referenceBombIn(BinaryPlist& plist, size_t width, size_t levels)
{
    // Arrays are made empty first and filled afterwards, because each refers to one that comes
    // later.
    std::vector<BinaryPlist::Index> arrays;
    for (size_t i = 0; i < levels; ++i)
        arrays.push_back(plist.array({}));
    auto leaf = plist.boolean(true);
    // With width 16 and 8 levels, nine objects expand to 16^8, about 4.3 billion leaves; with 3
    // levels it is 4096. The last array points at the leaf, and `levels` must be at least 1 for
    // there to be a first array to return.
    for (size_t i = 0; i < levels; ++i)
        plist.setArray(arrays[i], std::vector<BinaryPlist::Index>(width, i + 1 < levels ? arrays[i + 1] : leaf));
    return arrays[0];
}

// Each entry pairs a hostile file with a twin of the same shape in which the offending part is
// changed, so a difference in outcome points at that part.
std::vector<HostilePropertyList> makeHostileFiles()
{
    std::vector<HostilePropertyList> files;
    auto add = [&](const char* name, std::string bytes, std::string twin) { files.push_back({ name, std::move(bytes), std::move(twin) }); };
    // Each file gets a fresh BinaryPlist, so no objects carry over from one to the next.
    auto binary = [](auto make) { BinaryPlist plist; return make(plist); };
    // Nothing is escaped: a reference such as "&#0;" reaches the parser as written. The views
    // carry their length, so a NUL inside survives.
    auto dictionaryOf = [](std::string_view key, std::string_view value) {
        return xmlDocument("<dict><key>" + std::string(key) + "</key><string>" + std::string(value) + "</string></dict>");
    };

    // The explicit length, 5 + 1 + 5 = 11, is needed because a plain literal would end at the NUL.
    // The twin has an underscore in its place and the same length.
    add("NUL in an XML string", dictionaryOf("SelectedTheme", std::string("Plain\0/../x", 11)), dictionaryOf("SelectedTheme", "Plain_/../x"));
    add("NUL in an XML key", dictionaryOf(std::string("Selected\0Theme", 14), "Plain"), dictionaryOf("Selected_Theme", "Plain"));
    // The twin's reference is also numeric, but to the digit "0", so references as such are not
    // what is at issue.
    add("NUL as a character reference", dictionaryOf("SelectedTheme", "Plain&#0;"), dictionaryOf("SelectedTheme", "Plain&#48;"));
    auto utf16Value = [&](std::u16string text) {
        return binary([&](BinaryPlist& plist) { return binaryDictionary(plist, plist.ascii("SelectedTheme"), plist.utf16(text)); });
    };
    // The count is in UTF-16 units: two letters, the NUL and one more letter make 4.
    add("NUL in a binary UTF-16 string", utf16Value(std::u16string(u"Pl\0\u00e9", 4)), utf16Value(u"Pl_\u00e9"));
    auto utf16Key = [&](std::u16string text) {
        return binary([&](BinaryPlist& plist) { return binaryDictionary(plist, plist.utf16(text), plist.boolean(true)); });
    };
    add("NUL in a binary UTF-16 key", utf16Key(std::u16string(u"Sel\0\u00e9", 5)), utf16Key(u"Sel_\u00e9"));
    auto asciiValue = [&](std::string text) {
        return binary([&](BinaryPlist& plist) { return binaryDictionary(plist, plist.ascii("SelectedTheme"), plist.ascii(text)); });
    };
    add("NUL in a binary ASCII string", asciiValue(std::string("Pl\0in", 5)), asciiValue("Pl_in"));
    // Each level takes 15 bytes of tags, so this is about 15 MB. The twin sits exactly at the
    // parser's own limit and follows it if the constant changes.
    add("10^6 nested XML levels", nestedXML(1000000), nestedXML(PropertyList::maximumDepth));
    add("10^5 nested binary levels", nestedBinary(100000), nestedBinary(PropertyList::maximumDepth));
    add("16-way, 8-level binary reference bomb", referenceBomb(16, 8), referenceBomb(16, 3));
    auto bombUnderAKey = [](size_t width, size_t levels) {
        BinaryPlist plist;
        auto bomb = referenceBombIn(plist, width, levels);
        return plist.finish(plist.dictionary({ plist.ascii("1234") }, { bomb }));
    };
    add("the same bomb under a key", bombUnderAKey(16, 8), bombUnderAKey(16, 3));
    // "<array/>" is eight bytes, so this makes 6,250,000 elements. Nesting stays at two levels;
    // only size and count are extreme.
    add("50 MB of empty arrays", xmlDocument("<array>" + repeated("<array/>", 50000000 / 8) + "</array>"), xmlDocument("<array>" + repeated("<array/>", 1000) + "</array>"));
    add("2 million keys", manyKeys(2000000), manyKeys(1000));
    // The two dates are one second apart, on either side of the start of year 1.
    add("a date before year 1", xmlDocument("<date>0000-12-31T23:59:59Z</date>"), xmlDocument("<date>0001-01-01T00:00:00Z</date>"));
    add("a binary date 10^20 seconds before 2001", binary([](BinaryPlist& plist) { return plist.finish(plist.date(-1e20)); }),
        binary([](BinaryPlist& plist) { return plist.finish(plist.date(-3187296000.0)); }));
    // Every ordered comparison with NaN is false, so a range test written as "too small or too
    // large" does not catch it.
    add("a binary date that is not a number", binary([](BinaryPlist& plist) { return plist.finish(plist.date(std::nan(""))); }),
        binary([](BinaryPlist& plist) { return plist.finish(plist.date(0)); }));
    // Both arrays must exist before either can refer to the other. Closed, outer holds inner and
    // inner holds outer, so following references never ends; open, inner is empty.
    auto loop = [](bool closed) {
        BinaryPlist plist;
        auto outer = plist.array({});
        auto inner = plist.array({});
        plist.setArray(outer, { inner });
        plist.setArray(inner, closed ? std::vector<BinaryPlist::Index> { outer } : std::vector<BinaryPlist::Index> {});
        return plist.finish(outer);
    };
    add("two binary arrays that hold each other", loop(true), loop(false));
    // 0xD800 is the first half of a surrogate pair. The twin adds a second half, which together
    // make one character.
    add("a binary lone surrogate", binary([](BinaryPlist& plist) { return plist.finish(plist.utf16(u"\xd800")); }),
        binary([](BinaryPlist& plist) { return plist.finish(plist.utf16(u"\xd800\xdc00")); }));
    // 0xF5 could only begin a code point above U+10FFFF. The twin's 0xF4 0x80 0x80 0x80 is
    // U+100000, still in range.
    add("invalid UTF-8 lead byte 0xF5", xmlDocument("<string>\xf5\x80\x80\x80</string>"), xmlDocument("<string>\xf4\x80\x80\x80</string>"));
    // Tab is one of the few control characters XML 1.0 allows.
    add("a control character", xmlDocument("<string>bell\x07</string>"), xmlDocument("<string>bell\t</string>"));
    // The twin has square brackets too, but inside a quoted system identifier, where they declare
    // nothing. Merely searching the DOCTYPE for "[" would confuse the two.
    add("an entity of the document's own", "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>",
        "<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"[x]\"><plist><string>&amp;</string></plist>");
    // XML itself defines five entities, and "quot" is one of them; "nbsp" comes from HTML.
    add("an unknown entity", xmlDocument("<string>&nbsp;</string>"), xmlDocument("<string>&quot;</string>"));
    // 2^64, against a twin of 2^64 - 1, the largest unsigned 64-bit value. The next pair does the
    // same on either side of -2^63.
    add("an integer past 64 bits", xmlDocument("<integer>18446744073709551616</integer>"), xmlDocument("<integer>18446744073709551615</integer>"));
    add("a negative integer past 64 bits", xmlDocument("<integer>-9223372036854775809</integer>"), xmlDocument("<integer>-9223372036854775808</integer>"));
    add("a hexadecimal integer", xmlDocument("<integer>0x10</integer>"), xmlDocument("<integer>0010</integer>"));
    // Marker 0x14 announces a 16-byte big-endian integer. `high` is the lowest byte of the upper
    // half, so 1 makes the value 2^64 and 0 makes it zero.
    auto sixteenByteInteger = [&](char high) {
        return binary([&](BinaryPlist& plist) { return plist.finish(plist.raw(std::string("\x14\0\0\0\0\0\0\0", 8) + high + std::string(8, '\0'))); });
    };
    add("a binary integer past 64 bits", sixteenByteInteger('\x01'), sixteenByteInteger('\0'));
    // 0x4f is data whose length follows, and 0x13 says that length is an eight-byte integer. The
    // twin's length is 4, exactly the bytes of "data"; the other claims 2^63 - 1.
    auto dataOfLength = [&](std::string length) {
        return binary([&](BinaryPlist& plist) { return plist.finish(plist.raw("\x4f\x13" + length + "data")); });
    };
    add("a binary data length past the file", dataOfLength(std::string("\x7f\xff\xff\xff\xff\xff\xff\xff", 8)), dataOfLength(std::string("\0\0\0\0\0\0\0\x04", 8)));
    // The same length form for an array: a count of 2^61 - 1 with a single byte behind it, against
    // a count of zero.
    auto arrayOfCount = [&](std::string count) {
        return binary([&](BinaryPlist& plist) { return plist.finish(plist.raw("\xaf\x13" + count + "\x01"), 1); });
    };
    add("a binary array count past the file", arrayOfCount(std::string("\x1f\xff\xff\xff\xff\xff\xff\xff", 8)), arrayOfCount(std::string("\0\0\0\0\0\0\0\0", 8)));
    auto referenceTo = [&](char reference) {
        BinaryPlist plist;
        std::string file = plist.finish(plist.array({ plist.boolean(true) }));
        // Eight header bytes, the leaf at 8 and the array's marker at 9 put the reference at 10.
        // The file has two objects, so 7 names none, while 0 is the leaf.
        file[10] = reference; // the array's one reference (the array follows the leaf)
        return file;
    };
    add("a binary reference past the objects", referenceTo('\x07'), referenceTo('\0'));
    auto tableAt = [&](char start) {
        BinaryPlist plist;
        std::string file = plist.finish(plist.boolean(true));
        // The last byte of the trailer is the low byte of a big-endian offset. The header and one
        // boolean take nine bytes, so the table really starts at 9; 0x40 is 64, beyond the end of
        // this short file.
        file[file.size() - 1] = start; // where the offset table starts
        return file;
    };
    add("a binary offset table past the end", tableAt('\x40'), tableAt('\x09'));
    add("a binary UID", binary([](BinaryPlist& plist) { return plist.finish(plist.raw("\x80\x01")); }),
        binary([](BinaryPlist& plist) { return plist.finish(plist.raw("\x10\x01")); }));
    add("a binary dictionary with a number for a key", binary([](BinaryPlist& plist) { return binaryDictionary(plist, plist.integer(1), plist.boolean(true)); }),
        binary([](BinaryPlist& plist) { return binaryDictionary(plist, plist.ascii("1"), plist.boolean(true)); }));
    add("a key without a value", xmlDocument("<dict><key>a</key></dict>"), xmlDocument("<dict><key>a</key><true/></dict>"));
    // An empty key element is still a key, the empty string, so the twin's value has one.
    add("a value without a key", xmlDocument("<dict><true/></dict>"), xmlDocument("<dict><key/><true/></dict>"));
    add("two top-level values", xmlDocument("<true/><false/>"), xmlDocument("<true/>"));
    // A comment is not an element, so the twin's string holds only text.
    add("an element inside a string", xmlDocument("<string>a<b/>c</string>"), xmlDocument("<string>a<!-- b -->c</string>"));
    add("a mismatched end tag", xmlDocument("<array></dict>"), xmlDocument("<array></array>"));
    return files;
}

}

std::string xmlDocument(std::string_view body)
{
    // The body goes in as it is, unescaped and unchecked, which lets callers build malformed
    // documents.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + std::string(body) + "\n</plist>\n";
}

std::string repeated(std::string_view piece, size_t times)
{
    std::string out;
    // Reserving the full size avoids regrowing and copying a string that may reach 50 MB.
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string nestedXML(size_t levels)
{
    // Two levels give "<array><array></array></array>".
    return xmlDocument(repeated("<array>", levels) + repeated("</array>", levels));
}

// The innermost holds `true`.
std::string nestedBinary(size_t levels)
{
    BinaryPlist plist;
    std::vector<BinaryPlist::Index> arrays;
    // Made empty in a loop and linked in the next one, so 100,000 levels cost the generator no
    // recursion.
    for (size_t i = 0; i < levels; ++i)
        arrays.push_back(plist.array({}));
    auto leaf = plist.boolean(true);
    for (size_t i = 0; i < levels; ++i)
        plist.setArray(arrays[i], { i + 1 < levels ? arrays[i + 1] : leaf });
    return plist.finish(arrays[0]);
}

std::string referenceBomb(size_t width, size_t levels)
{
    BinaryPlist plist;
    auto bomb = referenceBombIn(plist, width, levels);
    // The first array is the root, so the bomb is the whole document; bombUnderAKey puts it one
    // level down.
    return plist.finish(bomb);
}

std::string manyKeys(size_t count)
{
    std::string body = "<dict>";
    // Counting up makes every key different, so equal keys cannot reduce the number of entries.
    for (size_t i = 0; i < count; ++i)
        body += "<key>" + std::to_string(i) + "</key><true/>";
    return xmlDocument(body + "</dict>");
}

const std::vector<HostilePropertyList>& hostilePropertyLists()
{
    // Built on the first call and kept until the program ends, since some of the files are tens of
    // megabytes. Callers share this one list, and the reference stays valid between tests.
    static const std::vector<HostilePropertyList> files = makeHostileFiles();
    return files;
}

}
