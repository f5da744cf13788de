/*
 * Checks the small foundation pieces that other code builds on: reading loose values as booleans
 * and numbers, ordering version strings, mapping device paths to host paths, and describing the
 * device. The first two are tables of inputs and expected results that need no files. The path and
 * device tests first create a temporary root, which the code under test then works against. Device
 * overrides belong to the whole process, so the test that sets them clears them before and after.
 */
#include "TemporaryDeviceRoot.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/foundation/VersionCompare.h"
#include "platform/runtime/Message.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ValueConversions, StringsAndNumbersReadAsThePlatformReadsThem)
{
    struct Case {
        Id value;
        bool asBool;
        long asInteger;
        double asDouble;
    };
    // The three readings of one string can differ. "-12.75px" stops at the dot as an integer, -12,
    // and at the "p" as a double, -12.75. "+3e2" gives 3 and 300, since only the double reads an
    // exponent. "  YES" is true yet has no digits, so both numbers are 0.
    const Case cases[] = {
        { String::make("1"), true, 1, 1.0 },
        { String::make("0"), false, 0, 0.0 },
        { String::make("  YES"), true, 0, 0.0 },
        { String::make("true"), true, 0, 0.0 },
        { String::make("no"), false, 0, 0.0 },
        { String::make("007"), true, 7, 7.0 },
        { String::make("-12.75px"), true, -12, -12.75 },
        { String::make("+3e2"), true, 3, 300.0 },
        { String::make(""), false, 0, 0.0 },
        { String::make("abc"), false, 0, 0.0 },
        { Number::make(true), true, 1, 1.0 },
        { Number::make(int64_t(-4)), true, -4, -4.0 },
        { Number::make(0.5), true, 0, 0.5 },
        { Number::make(0.0), false, 0, 0.0 },
        { nullptr, false, 0, 0.0 },
        { Dictionary::make(), false, 0, 0.0 },
    };
    for (auto& testCase : cases) {
        // A null value is one of the cases and cannot be asked for its description.
        std::string label = testCase.value ? testCase.value->description() : "nil";
        EXPECT_EQ(boolValue(testCase.value), testCase.asBool) << label;
        EXPECT_EQ(integerValue(testCase.value), testCase.asInteger) << label;
        EXPECT_DOUBLE_EQ(doubleValue(testCase.value), testCase.asDouble) << label;
    }
    EXPECT_EQ(floatValue(Number::make(12.75)), 12.75f);
    EXPECT_EQ(floatValue(Number::make(0.1)), 0.1f) << "read in single precision";
    // Through the runtime, as host code asks.
    EXPECT_TRUE(send<bool>(String::make("1"), "boolValue"));
    EXPECT_EQ(send<long>(Number::make(int64_t(9)), "integerValue"), 9);
}

TEST(VersionCompare, NumericNotTextual)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so "7.10" is above "7.9". Missing parts count as zero, which makes
    // "7.1.0" equal to "7.1" and puts the empty string below it.
    const Case cases[] = {
        { "7.0", "7.1", -1 },
        { "7.0.6", "7.1", -1 },
        { "7.1", "7.1", 0 },
        { "7.1.0", "7.1", 0 },
        { "7.1.2", "7.1", 1 },
        { "7.10", "7.1", 1 },
        { "7.10", "7.9", 1 },
        { "8.0", "7.1", 1 },
        { "", "7.1", -1 },
    };
    for (auto& testCase : cases)
        EXPECT_EQ(compareVersions(testCase.a, testCase.b), testCase.expected) << testCase.a << " vs " << testCase.b;
}

TEST(DevicePath, ResolvesUnderTheRootAndNeverLeavesIt)
{
    testing_support::TemporaryDeviceRoot root;
    EXPECT_EQ(DevicePath::resolve("/var/mobile/Library/Preferences/x.plist"), root.path() / "var/mobile/Library/Preferences/x.plist");
    EXPECT_EQ(DevicePath::resolve("/Library/Application Support/Tessaline/Themes"), root.path() / "Library/Application Support/Tessaline/Themes");
    // Any "." or ".." part is refused outright, even in "/Themes/./x", which would not leave the
    // root.
    const char* refused[] = { "relative/path", "", "/var/../etc/passwd", "/Themes/./x", "/Themes/..", "/a/..//b" };
    for (auto* path : refused)
        EXPECT_FALSE(DevicePath::resolve(path)) << path;
    // A component is a single name. A leading dot is fine; being exactly "." or "..", being empty
    // or holding a slash is not.
    for (auto* name : { "Vinyl", "My Theme", ".AppleDouble" })
        EXPECT_TRUE(DevicePath::isSafeComponent(name)) << name;
    for (auto* name : { "", ".", "..", "a/b", "../x" })
        EXPECT_FALSE(DevicePath::isSafeComponent(name)) << name;
}

TEST(DeviceDescription, ReadsTheRootAndAppliesThisProcessesOverrides)
{
    testing_support::TemporaryDeviceRoot root;
    // Overrides left by an earlier test in this process would otherwise hide what the root says.
    DeviceDescription::setOverrides({});
    DeviceDescription pad;
    pad.model = "iPad3,4";
    pad.idiom = DeviceDescription::Idiom::Pad;
    pad.systemVersion = "7.1.2";
    pad.screenWidth = 768;
    pad.screenHeight = 1024;
    pad.screenScale = 2;
    ASSERT_TRUE(pad.write());
    DeviceDescription::setOverrides({});
    auto read = DeviceDescription::current();
    EXPECT_EQ(read.idiom, DeviceDescription::Idiom::Pad);
    EXPECT_EQ(read.systemVersion, "7.1.2");
    EXPECT_EQ(read.screenHeight, 1024);

    // Only the fields set here take effect. The model is left unset, so it still comes from the
    // description written to the root.
    DeviceDescription::Overrides overrides;
    overrides.systemVersion = "7.0";
    overrides.screenScale = 1;
    DeviceDescription::setOverrides(overrides);
    read = DeviceDescription::current();
    EXPECT_EQ(read.systemVersion, "7.0");
    EXPECT_EQ(read.screenScale, 1);
    EXPECT_EQ(read.model, "iPad3,4");
    DeviceDescription::setOverrides({});
}
