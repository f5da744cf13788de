#include "Pixels.h"

#include "platform/render/JsonWriter.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/Message.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace testing_support;

namespace {

TEST(ViewTreeDump, DescribesEveryViewInAFixedOrder)
{
    auto root = View::create({ 0, 0, 320, 568 });
    root->setBackgroundColor(Color::white());
    auto artwork = ImageView::create(solidImage(520, 520, red, 2));
    artwork->setFrame({ 30, 154.5, 260, 260 });
    artwork->setContentMode(2);
    artwork->setAutoresizingMask(45);
    artwork->setClipsToBounds(true);
    artwork->setTintColor(Color::rgba(1, 0, 0, 0.5));
    auto mask = Layer::create();
    mask->setFrame({ 0, 0, 260, 260 });
    mask->setContents(solidImage(260, 260, white));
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
  "role": null,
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
      "role": null,
      "frame": [30, 154.5, 260, 260],
      "hidden": false,
      "alpha": 1,
      "autoresizingMask": 45,
      "contentMode": 2,
      "clipsToBounds": true,
      "backgroundColor": null,
      "tintColor": "#ff000080",
      "image": {"size": [260, 260], "scale": 2, "averageColor": "#ff0000ff"},
      "layer": {"cornerRadius": 7.5, "mask": {"frame": [0, 0, 260, 260], "contentsSize": [260, 260]}},
      "subviews": []
    },
    {
      "class": "UIImageView",
      "role": null,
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
      "role": null,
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

}
