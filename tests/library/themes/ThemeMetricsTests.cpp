/*
 * Checks how theme metrics are read, first from dictionaries built in memory and then from
 * Metrics.plist files in a temporary device root. Whatever is missing or unreadable is expected as
 * zero, so a default ThemeMetrics is the expected value of the failure cases. readThemeMetrics
 * takes just a theme and a family, and finds the file through the root alive in the test.
 */
#include "library/themes/ThemeMetrics.h"

#include "platform/foundation/Array.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/String.h"
#include "support/TemporaryDeviceRoot.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace tessaline::themes;

namespace {

// Belongs to theme "T" and family "iPhone"; tests that write here must read with the same two
// names.
const char* metricsPath = "/Library/Application Support/Tessaline/Themes/T/iPhone/Metrics.plist";

Ref<Dictionary> dictionaryWith(const char* key, Id value)
{
    return Dictionary::make({ { key, std::move(value) } });
}

}

TEST(ThemeMetrics, EveryKeyLandsInItsOwnField)
{
    Dictionary::Entries entries;
    auto keys = themeMetricsKeys();
    ASSERT_EQ(keys.size(), 14u);
    // Values start at 1 because 0 is also what a missing key gives.
    for (size_t i = 0; i < keys.size(); ++i)
        entries[keys[i].name] = Number::make(int64_t(i + 1));
    auto metrics = themeMetricsFromDictionary(Dictionary::make(entries).get());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(metrics.*keys[i].field, double(i + 1)) << keys[i].name;
    // The loop above takes names and fields from the same table, so it cannot notice a table in
    // another order. These four pin the positions 1, 12, 13 and 14 to named fields.
    EXPECT_EQ(metrics.artworkOriginX, 1);
    EXPECT_EQ(metrics.overlaySizeY, 12);
    EXPECT_EQ(metrics.legacyOffset, 13);
    EXPECT_EQ(metrics.musicOffset, 14);
}

TEST(ThemeMetrics, ValuesReadAsSinglePrecisionFloats)
{
    struct Case {
        const char* what;
        Id value;
        double expected;
    } cases[] = {
        { "real 12.75", Number::make(12.75), 12.75 },
        { "real 0.1 keeps float rounding", Number::make(0.1), double(0.1f) },
        { "real -130.3", Number::make(-130.3), double(-130.3f) },
        { "integer", Number::make(int64_t(-120)), -120 },
        { "string by its leading number", String::make("  -42.5px"), -42.5 },
        { "string 0.1 by float", String::make("0.1"), double(0.1f) },
        { "string without a number", String::make("wide"), 0 },
        { "array", Array::make({ Number::make(3.0) }), 0 },
        { "nil", Id(), 0 },
    };
    for (auto& c : cases) {
        auto metrics = themeMetricsFromDictionary(dictionaryWith("ArtworkSizeX", c.value).get());
        EXPECT_EQ(metrics.artworkSizeX, c.expected) << c.what;
    }
    // Were these equal, the 0.1 cases could not tell a float reading from a double one.
    EXPECT_NE(double(0.1f), 0.1);
}

TEST(ThemeMetrics, MissingKeysAndMissingDictionaryReadAsZero)
{
    EXPECT_EQ(themeMetricsFromDictionary(nullptr), ThemeMetrics {});
    auto metrics = themeMetricsFromDictionary(dictionaryWith("BackSizeY", Number::make(260.0)).get());
    ThemeMetrics expected;
    expected.backSizeY = 260;
    EXPECT_EQ(metrics, expected);
}

TEST(ThemeMetrics, ReadFromTheThemesFolderOfTheDeviceFamily)
{
    testing_support::TemporaryDeviceRoot root;
    root.writeFile(metricsPath, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>ArtworkOriginX</key><integer>-130</integer>
<key>ArtworkSizeX</key><real>12.75</real>
<key>LegacyOffset</key><string>20 points</string>
</dict></plist>)");
    auto metrics = readThemeMetrics("T", "iPhone");
    EXPECT_EQ(metrics.artworkOriginX, -130);
    EXPECT_EQ(metrics.artworkSizeX, 12.75);
    EXPECT_EQ(metrics.legacyOffset, 20);
    EXPECT_EQ(readThemeMetrics("T", "iPad"), ThemeMetrics {});
    // The path would lead back to the file just written, so zeros here show that the name itself
    // is refused.
    EXPECT_EQ(readThemeMetrics("../Themes/T", "iPhone"), ThemeMetrics {});
}

TEST(ThemeMetrics, UnreadableFilesReadAsZero)
{
    testing_support::TemporaryDeviceRoot root;
    // The array is well formed but is no dictionary; the last one breaks off after a key.
    for (const char* contents : { "", "not a plist", "<plist><array><integer>1</integer></array></plist>", "<plist><dict><key>ArtworkSizeX</key>" }) {
        root.writeFile(metricsPath, contents);
        EXPECT_EQ(readThemeMetrics("T", "iPhone"), ThemeMetrics {}) << contents;
    }
}
