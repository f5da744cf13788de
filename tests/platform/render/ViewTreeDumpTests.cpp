/*
 * Pins down the JSON text that a view tree, or the whole screen, is turned into, together with the
 * JSON writer and reader. The dump tests build small trees in code, dump them and compare either
 * the full text or chosen fragments of it, so the order of members and the indentation are part of
 * what they check. A view's role can come from the variables of an object that holds it or from
 * names the caller passes in. The last tests write and parse JSON without any views, and the
 * scroll view test uses the same reader to add up positions.
 */
#include "support/Json.h"
#include "support/Pixels.h"

#include "platform/render/JsonWriter.h"
#include "platform/render/ViewTreeDump.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/Window.h"
#include "platform/foundation/Dictionary.h"

#include <gtest/gtest.h>
#include <regex>

#include <string>
#include <vector>

using namespace platform;
using namespace testing_support;

namespace {

// Compares the whole text, so a field that is added, renamed, moved or indented differently breaks
// this test. The three children fill or empty the optional parts: an image view with an image, a
// mask and gestures, an image view with none of these, and a view of a runtime class with an
// awkward name.
TEST(ViewTreeDump, DescribesEveryViewInAFixedOrder)
{
    auto root = View::create({ 0, 0, 320, 568 });
    root->setBackgroundColor(Color::white());
    // 520 pixels at scale 2 make an image of 260 by 260 points. The dump gives the size in points,
    // with the scale beside it.
    auto artwork = ImageView::create(solidImage(520, 520, premultiplied(red), 2));
    artwork->setFrame({ 30, 154.5, 260, 260 });
    artwork->setContentMode(2);
    artwork->setAutoresizingMask(45);
    artwork->setClipsToBounds(true);
    // Half of 255 is 127.5 and the dump is expected to give 80 in hex, which is 128: channels are
    // rounded, not cut off.
    artwork->setTintColor(Color::rgba(1, 0, 0, 0.5));
    // The mask is a layer and not a view, so it is expected inside the view's "layer" object, with
    // its frame and the size of its contents, and not among the subviews.
    auto mask = Layer::create();
    mask->setFrame({ 0, 0, 260, 260 });
    mask->setContents(solidImage(260, 260, premultiplied(white)));
    artwork->layer().setMask(mask);
    artwork->layer().setCornerRadius(7.5);
    root->addSubview(artwork);
    auto empty = ImageView::create();
    empty->setHidden(true);
    root->addSubview(empty);
    // The name holds a quote, a backslash and a line feed, and each has to be escaped for the dump
    // to stay valid JSON. The class is kept in a static because define gives null for a name
    // already taken, which a second run in the same process would meet.
    static Class* odd = Class::define("Dump\"Test\\View\n", View::staticClass());
    auto label = cast<View>(send<Id>(odd, "new"));
    label->setAlpha(0.25);
    label->setTag(1238973798);
    root->addSubview(label);
    // Gestures are listed in the order they were added. A pan recognizer has no count of taps, and
    // the member is then written as null rather than left out, so the three objects keep the same
    // shape.
    artwork->addGestureRecognizer(TapGestureRecognizer::create(Id(root), "_tapAction:", 1));
    artwork->addGestureRecognizer(TapGestureRecognizer::create(Id(root), "_flipsideAction:", 2));
    artwork->addGestureRecognizer(PanGestureRecognizer::create(Id(), ""));

    // The text is a raw string, so the backslashes in it are the dump's own escapes. It ends with
    // a line feed after the last brace, which the dump must write too. "image" is present for
    // image views even when they have none, as null, and absent for the other views.
    EXPECT_EQ(ViewTreeDump::json(*root), R"({
  "class": "UIView",
  "role": null,
  "tag": 0,
  "frame": [0, 0, 320, 568],
  "hidden": false,
  "alpha": 1,
  "autoresizingMask": 0,
  "contentMode": 0,
  "clipsToBounds": false,
  "backgroundColor": "#ffffffff",
  "tintColor": null,
  "gestures": [],
  "layer": {"cornerRadius": 0, "mask": null},
  "subviews": [
    {
      "class": "UIImageView",
      "role": null,
      "tag": 0,
      "frame": [30, 154.5, 260, 260],
      "hidden": false,
      "alpha": 1,
      "autoresizingMask": 45,
      "contentMode": 2,
      "clipsToBounds": true,
      "backgroundColor": null,
      "tintColor": "#ff000080",
      "image": {"size": [260, 260], "scale": 2, "averageColor": "#ff0000ff"},
      "gestures": [
        {"class": "UITapGestureRecognizer", "numberOfTaps": 1, "action": "_tapAction:"},
        {"class": "UITapGestureRecognizer", "numberOfTaps": 2, "action": "_flipsideAction:"},
        {"class": "UIPanGestureRecognizer", "numberOfTaps": null, "action": null}
      ],
      "layer": {"cornerRadius": 7.5, "mask": {"frame": [0, 0, 260, 260], "contentsSize": [260, 260]}},
      "subviews": []
    },
    {
      "class": "UIImageView",
      "role": null,
      "tag": 0,
      "frame": [0, 0, 0, 0],
      "hidden": true,
      "alpha": 1,
      "autoresizingMask": 0,
      "contentMode": 0,
      "clipsToBounds": false,
      "backgroundColor": null,
      "tintColor": null,
      "image": null,
      "gestures": [],
      "layer": {"cornerRadius": 0, "mask": null},
      "subviews": []
    },
    {
      "class": "Dump\"Test\\View\n",
      "role": null,
      "tag": 1238973798,
      "frame": [0, 0, 0, 0],
      "hidden": false,
      "alpha": 0.25,
      "autoresizingMask": 0,
      "contentMode": 0,
      "clipsToBounds": false,
      "backgroundColor": null,
      "tintColor": null,
      "gestures": [],
      "layer": {"cornerRadius": 0, "mask": null},
      "subviews": []
    }
  ]
}
)");
}

// Whether the dump has an object of that class whose role is `role`
// (a JSON string, or null).
bool hasRole(const std::string& dump, const std::string& className, const std::string& role)
{
    // The class name goes into the pattern as it is, so it must not contain characters that mean
    // something in a regular expression. The role has to follow the class with only white space
    // between them, which ties it to the same object. One match anywhere is enough, so two views
    // of one class can each be looked for by their own role.
    return std::regex_search(dump, std::regex("\"class\": \"" + className + "\",\\s*\"role\": " + role + ","));
}

// Defines the class or, when the name is taken and define gives null, finds the one already
// registered. In that second case `superclass` has no effect.
Class* viewClass(const char* name, Class* superclass = View::staticClass())
{
    Class* cls = Class::define(name, superclass);
    return cls ? cls : objc_getClass(name);
}

// Creates the view by messages instead of View::create, so that its class is the runtime class
// `cls`, whose name the dump writes and hasRole searches for.
Ref<View> newView(Class* cls)
{
    return cast<View>(send<Id>(send<Id>(cls, "alloc"), "initWithFrame:", Rect()));
}

// One holder has variables pointing at views in its tree. A variable with a matching getter gives
// the name without the underscore, and one without a getter gives its name in full. A view that
// nobody holds or names gets null.
TEST(ViewTreeDump, NamesViewsByTheVariablesThatHoldThemAndByTheCallersNames)
{
    Class* holderClass = viewClass("DumpRoleHolder");
    const Ivar* date = holderClass->addIvar("_dateView");
    const Ivar* foreground = holderClass->addIvar("_foregroundView");
    const Ivar* plain = holderClass->addIvar("plainName");
    const Ivar* elsewhere = holderClass->addIvar("_elsewhere");
    const Ivar* fakeBar = holderClass->addIvar("_padFakeNavigationBar");
    // A getter of the name without "_" makes it a property.
    holderClass->setMethod("dateView", method<Id(Id)>([date](Id self) { return object_getIvar(self, date); }));
    // `dateView` and `named` are put under `foregroundView`, not directly under the holder, so the
    // holder's variables must be able to name views deeper than its own children.
    auto holder = newView(holderClass);
    auto dateView = newView(viewClass("DumpRoleA"));
    auto foregroundView = newView(viewClass("DumpRoleB"));
    auto named = newView(viewClass("DumpRoleC"));
    auto loose = newView(viewClass("DumpRoleD"));
    auto statusBar = make<StatusBar>();
    holder->addSubview(foregroundView);
    foregroundView->addSubview(dateView);
    foregroundView->addSubview(named);
    holder->addSubview(loose);
    holder->addSubview(statusBar);
    // This bar is in no variable of the holder and not among the caller's names, yet it is
    // expected to be called navigationBar, because it belongs to a navigation controller.
    auto navigation = NavigationController::create(nullptr);
    holder->addSubview(navigation->navigationBar());
    // Has the same class as the controller's bar, so the class alone cannot decide the role. This
    // one has no controller and must take the name of the variable that holds it.
    auto fake = newView(objc_getClass("UINavigationBar"));
    holder->addSubview(fake);
    object_setIvar(Id(holder), fakeBar, Id(fake));
    object_setIvar(Id(holder), date, Id(dateView));
    object_setIvar(Id(holder), foreground, Id(foregroundView));
    object_setIvar(Id(holder), plain, Id(named));
    // A view held but not in the tree names nothing.
    object_setIvar(Id(holder), elsewhere, Id(View::create()));

    // Names are keyed by the address of the view. `named` is also held in plainName and so has two
    // candidates, of which the caller's must win. With the status bar it is the other way round:
    // it stays "statusBar" whatever name is passed for it.
    std::string dump = ViewTreeDump::json(*holder, { { named.get(), "backgroundArtworkView" }, { statusBar.get(), "notTheStatusBar" } });
    EXPECT_TRUE(hasRole(dump, "DumpRoleHolder", "null")) << dump;
    EXPECT_TRUE(hasRole(dump, "DumpRoleA", "\"dateView\"")) << dump;
    EXPECT_TRUE(hasRole(dump, "DumpRoleB", "\"_foregroundView\"")) << dump;
    EXPECT_TRUE(hasRole(dump, "DumpRoleC", "\"backgroundArtworkView\"")) << "the caller's name wins: " << dump;
    EXPECT_TRUE(hasRole(dump, "DumpRoleD", "null")) << dump;
    EXPECT_TRUE(hasRole(dump, "UIStatusBar", "\"statusBar\"")) << dump;
    EXPECT_TRUE(hasRole(dump, "UINavigationBar", "\"navigationBar\"")) << "a navigation controller's bar: " << dump;
    EXPECT_TRUE(hasRole(dump, "UINavigationBar", "\"_padFakeNavigationBar\"")) << "a bar held in a variable: " << dump;
    EXPECT_EQ(dump.find("_elsewhere"), std::string::npos);
}

// The holder is a controller and not a view, so a dump of the tree alone would not come across its
// variables. ivarNames collects them into the same kind of map that json takes as the caller's
// names, and the test passes the one on to the other.
TEST(ViewTreeDump, AnObjectOutsideTheTreesNamesTheViewsItHolds)
{
    Class* controllerClass = Class::define("DumpRoleController", rootClass());
    const Ivar* titles = controllerClass->addIvar("_titlesView");
    const Ivar* item = controllerClass->addIvar("_item");
    controllerClass->setMethod("titlesView", method<Id(Id)>([titles](Id self) { return object_getIvar(self, titles); }));
    Id controller = send<Id>(controllerClass, "new");
    auto titlesView = View::create();
    object_setIvar(controller, titles, Id(titlesView));
    // A dictionary is an object held in a variable but not a view, so it must not get an entry in
    // the map.
    object_setIvar(controller, item, Id(Dictionary::make()));

    auto names = ViewTreeDump::ivarNames(*controller);
    EXPECT_EQ(names, (ViewTreeDump::Names { { titlesView.get(), "titlesView" } })) << "views only, by the property's name";
    EXPECT_TRUE(hasRole(ViewTreeDump::json(*titlesView, names), "UIView", "\"titlesView\""));
}

// Looks for the fields that depend on the kind of view. Most fragments span several lines, which
// also fixes the neighbours and the indent: six spaces for the fields of a direct child of the
// root, eight for the entries inside "images".
TEST(ViewTreeDump, ShowsTextSliderPartsButtonImagesAndAttributeColours)
{
    auto root = View::create({ 0, 0, 320, 100 });
    // Keeps the colour a label starts with, expected as opaque black. The second label is given
    // red, which shows that the field follows the label.
    auto label = Label::create({ 0, 0, 100, 20 }, "9:41");
    root->addSubview(label);
    auto tinted = Label::create({ 0, 20, 100, 20 }, "Tuesday");
    tinted->setTextColor(Color::rgba(1, 0, 0, 1));
    root->addSubview(tinted);
    // Opaque red, half-transparent blue and a clear pixel: the clear one
    // does not count, and the blue counts at its own colour.
    auto mixed = imageFromColours(3, 1, 1, [](uint32_t x, uint32_t) { return x == 0 ? red : x == 1 ? StraightRgba { 0, 0, 255, 128 } : StraightRgba { 0, 255, 0, 0 }; });
    auto slider = Slider::create({ 0, 40, 200, 30 });
    // The tint first: set after the image, it would release it.
    slider->setMinimumTrackTintColor(Color::grey(0, 1));
    slider->setMinimumTrackImage(mixed, ControlState::Normal);
    slider->setMaximumValueImage(solidImage(2, 2, premultiplied(white)));
    // A quarter has an exact binary form, so it prints as 0.25 whether it is held as a float or a
    // double.
    slider->setValue(0.25);
    root->addSubview(slider);
    auto button = Button::create(Button::Type::Custom, { 0, 70, 30, 30 });
    button->setImage(solidImage(1, 1, premultiplied(green)), ControlState::Normal);
    button->setImage(solidImage(1, 1, premultiplied(blue)), ControlState::Highlighted);
    root->addSubview(button);
    Class* titlesClass = viewClass("DumpTitlesView");
    // The method is added at run time, so no C++ member tells of it: the dump has to ask the view
    // whether it answers the selector, then take the colour out of the dictionary it returns.
    titlesClass->setMethod("titleTextAttributes", method<Id(Id)>([](Id) {
        return Id(Dictionary::make({ { NSForegroundColorAttributeName, Id(Color::rgba(0, 1, 0, 1)) } }));
    }));
    root->addSubview(newView(titlesClass));

    std::string dump = ViewTreeDump::json(*root);
    EXPECT_NE(dump.find("\"text\": \"9:41\",\n      \"textColor\": \"#000000ff\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"text\": \"Tuesday\",\n      \"textColor\": \"#ff0000ff\""), std::string::npos);
    // Red (255, 0, 0, 255) and blue (0, 0, 255, 128) average to 127.5 in red and in blue, rounded
    // to 128 or 80 in hex, and to 191.5 in alpha, rounded to 192 or c0. Had the clear pixel
    // counted, the sums would be divided by three and green would not be 00.
    EXPECT_NE(dump.find("\"value\": 0.25,\n      \"minimumTrackImage\": {\"size\": [3, 1], \"scale\": 1, \"averageColor\": \"#800080c0\"},"), std::string::npos);
    EXPECT_NE(dump.find("\"maximumTrackImage\": null,\n      \"thumbImage\": null,\n      \"minimumValueImage\": null,\n"
                        "      \"maximumValueImage\": {\"size\": [2, 2], \"scale\": 1, \"averageColor\": \"#ffffffff\"},\n"
                        "      \"minimumTrackTintColor\": \"#000000ff\",\n      \"maximumTrackTintColor\": null,"),
        std::string::npos);
    // The states with an image of their own; the others show the normal one.
    EXPECT_NE(dump.find("\"images\": {\n        \"normal\": {\"size\": [1, 1], \"scale\": 1, \"averageColor\": \"#00ff00ff\"},\n"
                        "        \"highlighted\": {\"size\": [1, 1], \"scale\": 1, \"averageColor\": \"#0000ffff\"}\n      },"),
        std::string::npos);
    EXPECT_NE(dump.find("\"titleTextColor\": \"#00ff00ff\","), std::string::npos);
    EXPECT_EQ(dump.find("detailTextColor"), std::string::npos) << "a view that does not answer the selector has no such field";
}

// A view inside a scrolled scroll view is placed on the screen from the dump
// alone: its frame's origin plus its superviews', minus their content offsets.
TEST(ViewTreeDump, AScrollViewGivesItsContentOffsetAndInset)
{
    auto root = View::create({ 0, 0, 320, 568 });
    auto scroll = ScrollView::create({ 0, 20, 320, 548 });
    scroll->setContentSize({ 960, 548 });
    scroll->setContentOffset({ 320, 12 });
    // The inset takes no part in the position: neither sum below uses it, and both must still
    // agree with the view's own conversion.
    scroll->setContentInset({ 64, 0, 49, 0 });
    root->addSubview(scroll);
    auto page = View::create({ 320, 0, 320, 548 });
    scroll->addSubview(page);
    auto label = Label::create({ 30, 100, 260, 40 }, "Northern Lights");
    page->addSubview(label);

    Json tree = Json::parse(ViewTreeDump::json(*root));
    const Json& scrollNode = tree["subviews"][0];
    EXPECT_EQ(scrollNode["contentOffset"].numbers(), (std::vector<double> { 320, 12 }));
    EXPECT_EQ(scrollNode["contentInset"].numbers(), (std::vector<double> { 64, 0, 49, 0 }));
    const Json& labelNode = scrollNode["subviews"][0]["subviews"][0];
    // Across: 0 - 320 + 320 + 30 = 30, as the offset brings the second page to the left edge.
    // Down: 20 - 12 + 0 + 100 = 108.
    double x = scrollNode["frame"][0].number() - scrollNode["contentOffset"][0].number() + scrollNode["subviews"][0]["frame"][0].number() + labelNode["frame"][0].number();
    double y = scrollNode["frame"][1].number() - scrollNode["contentOffset"][1].number() + scrollNode["subviews"][0]["frame"][1].number() + labelNode["frame"][1].number();
    // The views' own conversion is the answer to compare with. The fixed 108 below guards against
    // both ways being wrong by the same amount.
    Rect onScreen = label->convertRectToView(label->bounds(), root.get());
    EXPECT_EQ(x, onScreen.x());
    EXPECT_EQ(y, onScreen.y());
    EXPECT_EQ(y, 108);
    EXPECT_FALSE(tree.contains("contentOffset")) << "a plain view has no content offset";
}

// With every pixel clear there is none left to average, and dividing by their count would be
// dividing by zero. The colour is null, but the image is still described.
TEST(ViewTreeDump, AnImageWithNothingVisibleHasNoAverageColour)
{
    auto view = ImageView::create(solidImage(4, 4, premultiplied(transparent)));
    EXPECT_NE(ViewTreeDump::json(*view).find("\"averageColor\": null"), std::string::npos);
}

TEST(ViewTreeDump, TheScreenIsEveryVisibleWindowBackToFrontThenTheStatusBar)
{
    Class* backClass = viewClass("DumpBackWindow", Window::staticClass());
    Class* hiddenClass = viewClass("DumpHiddenWindow", Window::staticClass());
    Class* frontClass = viewClass("DumpFrontWindow", Window::staticClass());
    // All three windows have the same frame and differ in class name, which is what the search
    // below goes by. `hidden` is never made visible, and that alone must keep it out of the dump.
    auto back = cast<Window>(send<Id>(send<Id>(backClass, "alloc"), "initWithFrame:", Rect { 0, 0, 320, 568 }));
    auto hidden = cast<Window>(send<Id>(send<Id>(hiddenClass, "alloc"), "initWithFrame:", Rect { 0, 0, 320, 568 }));
    auto front = cast<Window>(send<Id>(send<Id>(frontClass, "alloc"), "initWithFrame:", Rect { 0, 0, 320, 568 }));
    // Shown in this order, `front` ends up nearer the viewer and so has to come later in the text.
    back->makeKeyAndVisible();
    front->makeKeyAndVisible();
    Application::shared()->statusBar()->setForegroundColor(Color::rgba(1, 0, 0, 1));

    std::string dump = ViewTreeDump::screenJson();
    size_t backAt = dump.find("DumpBackWindow");
    size_t frontAt = dump.find("DumpFrontWindow");
    size_t statusBarAt = dump.find("\"class\": \"UIStatusBar\"");
    EXPECT_LT(backAt, frontAt);
    EXPECT_LT(frontAt, statusBarAt);
    // npos is the largest size_t, so the comparison above would also hold with the status bar
    // missing. Together with this check it proves that all three positions are real.
    EXPECT_NE(statusBarAt, std::string::npos);
    EXPECT_EQ(dump.find("DumpHiddenWindow"), std::string::npos);
    EXPECT_NE(dump.find("\"foregroundColor\": \"#ff0000ff\""), std::string::npos);
    // A backward search from position 0 can only match at the very start, so this tests the
    // prefix. It stops before the value of the scale and so holds for any scale.
    EXPECT_EQ(dump.rfind("{\n  \"screen\": {\"size\": [320, 568], \"scale\": ", 0), 0u) << dump.substr(0, 80);
    // The status bar belongs to the shared application, so the red would stay for later tests in
    // the same process.
    Application::shared()->statusBar()->setForegroundColor(nullptr);
}

// Each value stands for one rule: a third takes sixteen digits, negative zero loses its sign, a
// large number goes to exponent form, infinity becomes null because JSON has no way to write it,
// and an empty object has nothing between its braces.
TEST(JsonWriter, EscapesStringsAndWritesNumbersCompactly)
{
    JsonWriter json;
    json.beginArray(JsonWriter::Layout::Inline);
    // The length counts the bytes: 3 + 1 + 4 for "tab", the tab and "here", then a space, 01, a
    // space and ff make 12. The last byte is not valid UTF-8 and is replaced by U+FFFD, which is
    // EF BF BD in UTF-8.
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
    // 0.1 + 0.2 is 0.30000000000000004 as a double, which takes 17 digits. A writer that stopped
    // at 16 would fail the exact comparison below.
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
    // A missing member, an index past the end (the array has six elements, 0 to 5) and a value of
    // the wrong type all throw, so a test cannot go on with a made-up default.
    EXPECT_THROW(read["c"], JsonError);
    EXPECT_THROW(read["b"][6], JsonError);
    EXPECT_THROW(read["a"].number(), JsonError);
}

TEST(JsonReader, RefusesWhatIsNotJson)
{
    // The rows hold broken structure and words, then numbers, then strings, then a repeated key.
    // 1e400 is well formed but too large for a double, and is refused rather than read as
    // infinity. The last three strings have half a surrogate pair without its other half, and
    // "tab\there" has a bare tab, which JSON wants escaped.
    const char* cases[] = {
        "", "{", "[1,]", "{\"a\": 1,}", "{a: 1}", "{\"a\" 1}", "[1] [2]", "nul", "True",
        "01", "+1", ".5", "1.", "1e", "-", "0x10", "1e400", "NaN",
        "\"open", "\"\\x\"", "\"tab\there\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "{\"a\": 1, \"a\": 2}",
    };
    for (const char* text : cases)
        EXPECT_THROW(Json::parse(text), JsonError) << text;
    // The limit on nesting must lie between these two: 100000 levels have to end in a JsonError
    // and not in an exhausted stack, while 500 closed levels still have to be read.
    EXPECT_THROW(Json::parse(std::string(100000, '[')), JsonError) << "nesting beyond the bound";
    EXPECT_NO_THROW(Json::parse(std::string(500, '[') + std::string(500, ']')));
}

}
