#include "support/Json.h"
#include "support/Pixels.h"

#include "platform/render/JsonWriter.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using namespace testing_support;

namespace {

TEST(ViewTreeDump, DescribesEveryViewInAFixedOrder)
{
    auto root = View::create({ 0, 0, 320, 568 });
    root->setBackgroundColor(Color::white());
    auto artwork = ImageView::create(solidImage(520, 520, premultiplied(red), 2));
    artwork->setFrame({ 30, 154.5, 260, 260 });
    artwork->setContentMode(2);
    artwork->setAutoresizingMask(45);
    artwork->setClipsToBounds(true);
    artwork->setTintColor(Color::rgba(1, 0, 0, 0.5));
    auto mask = Layer::create();
    mask->setFrame({ 0, 0, 260, 260 });
    mask->setContents(solidImage(260, 260, premultiplied(white)));
    artwork->layer().setMask(mask);
    artwork->layer().setCornerRadius(7.5);
    root->addSubview(artwork);
    auto empty = ImageView::create();
    empty->setHidden(true);
    root->addSubview(empty);
    static Class* odd = Class::define("Dump\"Test\\View\n", View::staticClass());
    auto label = cast<View>(send<Id>(odd, "new"));
    label->setAlpha(0.25);
    root->addSubview(label);

    EXPECT_EQ(ViewTreeDump::json(*root), R"({
  "class": "UIView",
  "frame": [0, 0, 320, 568],
  "hidden": false,
  "alpha": 1,
  "autoresizingMask": 0,
  "contentMode": 0,
  "clipsToBounds": false,
  "backgroundColor": "#ffffffff",
  "tintColor": null,
  "layer": {"cornerRadius": 0, "mask": null},
  "subviews": [
    {
      "class": "UIImageView",
      "frame": [30, 154.5, 260, 260],
      "hidden": false,
      "alpha": 1,
      "autoresizingMask": 45,
      "contentMode": 2,
      "clipsToBounds": true,
      "backgroundColor": null,
      "tintColor": "#ff000080",
      "image": {"size": [260, 260], "scale": 2},
      "layer": {"cornerRadius": 7.5, "mask": {"frame": [0, 0, 260, 260], "contentsSize": [260, 260]}},
      "subviews": []
    },
    {
      "class": "UIImageView",
      "frame": [0, 0, 0, 0],
      "hidden": true,
      "alpha": 1,
      "autoresizingMask": 0,
      "contentMode": 0,
      "clipsToBounds": false,
      "backgroundColor": null,
      "tintColor": null,
      "image": null,
      "layer": {"cornerRadius": 0, "mask": null},
      "subviews": []
    },
    {
      "class": "Dump\"Test\\View\n",
      "frame": [0, 0, 0, 0],
      "hidden": false,
      "alpha": 0.25,
      "autoresizingMask": 0,
      "contentMode": 0,
      "clipsToBounds": false,
      "backgroundColor": null,
      "tintColor": null,
      "layer": {"cornerRadius": 0, "mask": null},
      "subviews": []
    }
  ]
}
)");
}

TEST(JsonWriter, EscapesStringsAndWritesNumbersCompactly)
{
    JsonWriter json;
    json.beginArray(JsonWriter::Layout::Inline);
    json.string(std::string("tab\there \x01 \xff", 12));
    json.number(1.0 / 3);
    json.number(-0.0);
    json.number(1e21);
    json.number(std::numeric_limits<double>::infinity());
    json.beginObject();
    json.endObject();
    json.endArray();
    EXPECT_EQ(json.text(), "[\"tab\\there \\u0001 \xEF\xBF\xBD\", 0.3333333333333333, 0, 1e+21, null, {}]");
}

// What the writer writes, the tests' reader reads back to the same values:
// numbers to the last bit, strings through their escapes.
TEST(JsonWriter, ReadsBackToTheValuesWritten)
{
    JsonWriter json;
    json.beginObject(JsonWriter::Layout::Inline);
    json.key("text");
    json.string("quote \" backslash \\ newline \n control \x1f note \xF0\x9F\x8E\xB5");
    json.key("numbers");
    json.beginArray(JsonWriter::Layout::Inline);
    for (double value : { 1.0 / 3, -154.5, 1e-7, 6.02214076e23, 0.1 + 0.2 })
        json.number(value);
    json.endArray();
    json.endObject();
    auto read = Json::parse(json.text());
    EXPECT_EQ(read["text"].string(), "quote \" backslash \\ newline \n control \x1f note \xF0\x9F\x8E\xB5");
    EXPECT_EQ(read["numbers"].numbers(), (std::vector<double> { 1.0 / 3, -154.5, 1e-7, 6.02214076e23, 0.1 + 0.2 }));
}

TEST(JsonReader, ReadsEscapesNumbersAndOrder)
{
    auto read = Json::parse(" {\"b\": [true, false, null, -0.5e+2, 0, 1E2], \"a\": \"\\u00e9\\ud83c\\udfb5\\/\\t\"}\r\n");
    ASSERT_EQ(read.object().size(), 2u);
    EXPECT_EQ(read.object()[0].first, "b") << "members keep the order they are written in";
    EXPECT_TRUE(read["b"][0].boolean());
    EXPECT_FALSE(read["b"][1].boolean());
    EXPECT_TRUE(read["b"][2].isNull());
    EXPECT_EQ(read["b"][3].number(), -50);
    EXPECT_EQ(read["b"][5].number(), 100);
    EXPECT_EQ(read["a"].string(), "\xC3\xA9\xF0\x9F\x8E\xB5/\t");
    EXPECT_FALSE(read.contains("c"));
    EXPECT_THROW(read["c"], JsonError);
    EXPECT_THROW(read["b"][6], JsonError);
    EXPECT_THROW(read["a"].number(), JsonError);
}

TEST(JsonReader, RefusesWhatIsNotJson)
{
    const char* cases[] = {
        "", "{", "[1,]", "{\"a\": 1,}", "{a: 1}", "{\"a\" 1}", "[1] [2]", "nul", "True",
        "01", "+1", ".5", "1.", "1e", "-", "0x10", "1e400", "NaN",
        "\"open", "\"\\x\"", "\"tab\there\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "{\"a\": 1, \"a\": 2}",
    };
    for (const char* text : cases)
        EXPECT_THROW(Json::parse(text), JsonError) << text;
    EXPECT_THROW(Json::parse(std::string(100000, '[')), JsonError) << "nesting beyond the bound";
    EXPECT_NO_THROW(Json::parse(std::string(500, '[') + std::string(500, ']')));
}

}
