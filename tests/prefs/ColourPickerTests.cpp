// The colour page and its HSV picker, in the Settings app with the pane
// loaded from its preference-loader entry, as the Settings app loads it.
// Each scenario runs in a child process: the app and the pane's classes
// exist once per process.
#include "ChildProcess.h"
#include "PaneInstallation.h"
#include "TemporaryDeviceRoot.h"

#include "hosts/settings/SettingsApp.h"
#include "hosts/settings/Specifier.h"
#include "library/core/DevicePaths.h"
#include "prefs/PaneInterface.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/ValueConversions.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace platform;
using testing_support::TemporaryDeviceRoot;

namespace {

const std::string preferencesFile = tessaline::core::preferencesFilePath;
const std::string postedLine = std::string("posted ") + tessaline::core::preferencesChangedNotification;

// The colour page of "Primary Colour" on the lock-screen options, open in a
// Settings app of this process, with the lines the framework reported.
struct ColourPage {
    settings::SettingsApp* app = nullptr;
    std::vector<std::string>* log = nullptr;
    Id page;
    Id picker;
    Ref<View> map;
    Ref<View> slider;
    Ref<View> info;

    View& root() const
    {
        View* view = map.get();
        while (view->superview())
            view = view->superview();
        return *view;
    }
    Point inRoot(const Ref<View>& view, Point point) const { return view->convertPointToView(point, &root()); }
    // The centre of tile (column, row) of the map.
    Point tile(long column, long row) const { return inRoot(map, { column * 16.0 + 8, row * 16.0 + 8 }); }
    void tap(Point point) const { TouchSimulator::tap(root(), point); }

    std::string stored() const
    {
        auto preferences = PropertyList::readDictionary(preferencesFile);
        return preferences ? stringValue(preferences->objectForKey("LSPrimaryCol")).value_or("(none)") : "(no file)";
    }
    long postedCount() const { return std::count(log->begin(), log->end(), postedLine); }
};

// Lays the built pane out in a fresh device root, opens the colour page in
// a child process and runs the scenario there.
ChildReport onColourPage(const std::function<void(ColourPage&, Observations&)>& scenario, DeviceDescription::Overrides device = {}, const std::string& storedColour = {})
{
    TemporaryDeviceRoot root;
    if (!storedColour.empty())
        root.writeFile(preferencesFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>LSPrimaryCol</key><string>" + storedColour + "</string>\n</dict>\n</plist>\n");
    installPane(root);
    return inChildProcess([&](Observations& seen) {
        DeviceDescription::setOverrides(device);
        static std::vector<std::string> log;
        auto& app = settings::SettingsApp::launch([](const std::string& line) { log.push_back(line); });
        if (!app.openEntry("Tessaline") || !app.tapRow("lockOptions")) {
            seen["error"] = "no lock-screen options page";
            return;
        }
        app.runFor(0.5);
        if (!app.tapRow("LSPrimaryCol")) {
            seen["error"] = "no Primary Colour row";
            return;
        }
        app.runFor(0.5);
        ColourPage page { &app, &log, app.topPage(), {}, {}, {}, {} };
        page.picker = ivarNamed(page.page, "colorPickerView");
        page.map = cast<View>(send<Id>(page.picker, "colorMapView"));
        page.slider = cast<View>(send<Id>(page.picker, "brightnessSlider"));
        page.info = cast<View>(send<Id>(page.picker, "colorInfoView"));
        if (!page.map || !page.slider || !page.info) {
            seen["error"] = "the colour page shows no picker";
            return;
        }
        log.clear();
        scenario(page, seen);
    });
}

std::string frameText(const Rect& frame)
{
    auto number = [](double value) { return std::to_string(long(value)); };
    return number(frame.x()) + "," + number(frame.y()) + " " + number(frame.width()) + "x" + number(frame.height());
}

// The page lays out as on the device, where the table runs under the
// navigation bar: the picker is the table's height from the top of the
// screen less 66 points, the map whole tiles at its bottom, and the info view
// and the slider in the space between the bar and the map.
TEST(ColourPicker, OpensAtTheStoredColourLaidOutAsTheDevicePage)
{
    DeviceDescription::Overrides shortPhone;
    shortPhone.screenHeight = 480;
    DeviceDescription::Overrides pad;
    pad.idiom = DeviceDescription::Idiom::Pad;
    pad.screenWidth = 768;
    pad.screenHeight = 1024;
    struct Case {
        const char* name;
        DeviceDescription::Overrides device;
        std::string picker, map, info, slider;
        std::string infoOnScreen, sliderOnScreen, mapOnScreen;
    } cases[] = {
        // 568 - 66 = 502 high: a map of 20 × 24 tiles.
        { "568-point phone", {}, "0,0 320x502", "0,118 320x384", "8,17 66x84", "63,62 268x31", "8,81 66x84", "83,136 228x11", "0,182 320x384" },
        // 480 - 66 = 414 high: the map is as high as it is wide, the info
        // view below the bar and the slider above the map.
        { "480-point phone", shortPhone, "0,0 320x414", "0,94 320x320", "8,5 66x84", "63,50 268x31", "8,69 66x84", "83,124 228x11", "0,158 320x320" },
        { "pad", pad, "184,25 400x600", "0,104 400x496", "8,10 66x84", "63,55 348x31", "192,99 66x84", "267,154 308x11", "184,193 400x496" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto seen = onColourPage([](ColourPage& page, Observations& seen) {
            seen["page"] = page.page->isa()->name();
            seen["picker"] = frameText(cast<View>(page.picker)->frame());
            seen["map"] = frameText(page.map->frame());
            seen["info"] = frameText(page.info->frame());
            seen["slider"] = frameText(page.slider->frame());
            auto onScreen = [&](const Ref<View>& view, Rect rect) { return frameText(view->convertRectToView(rect, &page.root())); };
            seen["info on screen"] = onScreen(page.info, page.info->bounds());
            seen["slider on screen"] = onScreen(page.slider, send<Rect>(page.slider, "alignmentRectForFrame:", page.slider->bounds()));
            seen["map on screen"] = onScreen(page.map, page.map->bounds());
            auto label = cast<Label>(send<Id>(page.info, "viewForBaselineLayout"));
            seen["label"] = label ? label->text() : "(none)";
            seen["rows"] = std::to_string(cast<Array>(send<Id>(page.page, "specifiers"))->count());
        }, c.device);
        EXPECT_EQ(seen["error"], "");
        EXPECT_EQ(seen["page"], "QVTLColourPickerController");
        EXPECT_EQ(seen["picker"], c.picker);
        EXPECT_EQ(seen["map"], c.map);
        EXPECT_EQ(seen["info"], c.info);
        EXPECT_EQ(seen["slider"], c.slider);
        EXPECT_EQ(seen["info on screen"], c.infoOnScreen);
        EXPECT_EQ(seen["slider on screen"], c.sliderOnScreen);
        EXPECT_EQ(seen["map on screen"], c.mapOnScreen);
        EXPECT_EQ(seen["label"], "#ffffff");
        EXPECT_EQ(seen["rows"], "1");
    }
}

TEST(ColourPicker, TheStoredColourPlacesTheCursors)
{
    struct Case {
        std::string stored;
        std::string label, mapCursor, sliderCursor;
    } cases[] = {
        // Pure red: the first tile of the top row, full brightness at the
        // slider's left end.
        { "#ff0000", "#ff0000", "-6,-6", "28" },
        // Hue 0.5 (column 10), saturation 0.5 (row 11.5, rounded to 12),
        // brightness 128 / 255 (just left of the middle of the 212-point
        // control, 28 to 240).
        { "#408080", "#408080", "154,186", "133" },
        // Only the low three bytes of a longer code count.
        { "#80ff0000", "#ff0000", "-6,-6", "28" },
        // Colours that come back from hue, saturation and brightness a hair
        // under their bytes show the code they were stored as: #34aadc is
        // hue 0.5496 (column 11), saturation 0.7636 (row 5); #ff0008 has
        // hue 0.9948, past the middle of the last column: the nearest tile
        // is the first one, as hue wraps.
        { "#34aadc", "#34aadc", "170,74", "57" },
        { "#ff0008", "#ff0008", "-6,-6", "28" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto seen = onColourPage([](ColourPage& page, Observations& seen) {
            seen["label"] = cast<Label>(send<Id>(page.info, "viewForBaselineLayout"))->text();
            auto cursor = cast<View>(ivarNamed(Id(page.map), "_colorCursor"));
            seen["map cursor"] = std::to_string(long(cursor->frame().x())) + "," + std::to_string(long(cursor->frame().y()));
            auto cursorColour = cast<Color>(send<Id>(Id(cursor), "color"));
            auto mapColour = cast<Color>(send<Id>(page.map, "color"));
            seen["cursor colour"] = cursorColour && mapColour && cursorColour->isEqual(*mapColour) ? "the map's" : "other";
            seen["slider cursor"] = std::to_string(long(cast<View>(ivarNamed(Id(page.slider), "_brightnessCursor"))->center().x));
        }, {}, c.stored);
        EXPECT_EQ(seen["error"], "") << c.stored;
        EXPECT_EQ(seen["label"], c.label) << c.stored;
        EXPECT_EQ(seen["map cursor"], c.mapCursor) << c.stored;
        EXPECT_EQ(seen["slider cursor"], c.sliderCursor) << c.stored;
        EXPECT_EQ(seen["cursor colour"], "the map's");
    }
}

// The colour row below shows the picked colour as soon as it is stored,
// as a round swatch at its right end whose border is the colour a quarter
// darker; a value that becomes nil keeps the swatch as it was.
TEST(ColourPicker, TheRowsSwatchFollowsEveryStoredColour)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        auto picker = cast<View>(page.picker);
        seen["picker mask"] = std::to_string(picker->autoresizingMask());
        seen["picker background"] = picker->backgroundColor() ? picker->backgroundColor()->description() : "(none)";
        auto rows = cast<Array>(send<Id>(page.page, "specifiers"));
        auto group = rows && rows->count() ? cast<settings::Specifier>(rows->objectAtIndex(0)) : nullptr;
        seen["group"] = group ? "'" + group->name() + "' " + (group->cellType() == settings::cellTypeNamed("PSGroupCell") ? "group" : "other") : "(none)";

        page.tap(page.tile(7, 5));
        page.app->runFor(0.1);
        // Still on the colour page: the row below was reloaded already.
        auto parent = cast<settings::ListController>(ivarNamed(page.page, "_parentController"));
        auto row = cast<settings::Specifier>(send<Id>(page.page, "specifier"));
        if (!parent || !row)
            return;
        auto [section, index] = parent->positionOf(row.get());
        auto cell = parent->table()->cellAt(section, index);
        auto swatch = cell ? cast<View>(ivarNamed(Id(cell), "circle")) : nullptr;
        if (!swatch)
            return;
        auto describe = [&] {
            return (swatch->isHidden() ? "hidden " : "shown ") + (swatch->backgroundColor() ? swatch->backgroundColor()->description() : "(none)")
                + " border " + (swatch->layer().borderColor() ? swatch->layer().borderColor()->description() : "(none)");
        };
        seen["swatch"] = describe();
        seen["swatch frame"] = frameText(swatch->frame());
        seen["swatch in"] = swatch->superview() == cast<View>(send<Id>(Id(cell), "contentView")).get() ? "content view" : "elsewhere";
        seen["swatch mask"] = std::to_string(swatch->autoresizingMask());
        seen["swatch shape"] = std::to_string(swatch->layer().cornerRadius()) + " " + std::to_string(swatch->layer().borderWidth());
        auto valueLabel = cast<Label>(send<Id>(Id(cell), "valueLabel"));
        seen["value label"] = valueLabel ? (valueLabel->isHidden() ? "hidden" : "shown") : "(none)";
        send(Id(cell), "setValue:", Id());
        seen["after nil"] = describe();

        // A swatch made with the clear colour starts hidden.
        Id fresh = send<Id>(send<Id>(objc_getClass("CircleColourView"), "alloc"), "initWithFrame:andColour:", Rect { 0, 0, 30, 30 }, Id(Color::clear()));
        seen["made clear"] = cast<View>(fresh)->isHidden() ? "hidden" : "shown";
        // A picker of its own is white; the page makes its picker clear.
        auto own = cast<View>(send<Id>(send<Id>(objc_getClass("HRColorPickerView"), "alloc"), "initWithFrame:", Rect { 0, 0, 100, 100 }));
        seen["own picker background"] = own && own->backgroundColor() ? own->backgroundColor()->description() : "(none)";
    }, {}, "#ff0000");
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["picker mask"], std::to_string(Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin));
    EXPECT_EQ(seen["picker background"], Color::clear()->description());
    EXPECT_EQ(seen["group"], "' ' group");
    // Tile (7, 5): hue 0.35 at saturation 18 / 23, stored as #37ff4b; its
    // border is that hue and saturation at brightness 0.75.
    auto picked = Color::rgba(0x37 / 255.0, 1, 0x4b / 255.0, 1);
    double hue = 0, saturation = 0, brightness = 0, alpha = 0;
    ASSERT_TRUE(picked->getHSBA(hue, saturation, brightness, alpha));
    EXPECT_EQ(seen["swatch"], "shown " + picked->description() + " border " + Color::hsba(hue, saturation, 0.75, 1)->description());
    EXPECT_EQ(seen["swatch frame"], "290,7 30x30");
    EXPECT_EQ(seen["swatch in"], "content view");
    EXPECT_EQ(seen["swatch mask"], std::to_string(Autoresizing::FlexibleLeftMargin));
    EXPECT_EQ(seen["swatch shape"], "15.000000 2.000000");
    EXPECT_EQ(seen["value label"], "hidden");
    EXPECT_EQ(seen["after nil"], seen["swatch"]);
    EXPECT_EQ(seen["made clear"], "hidden");
    EXPECT_EQ(seen["own picker background"], Color::white()->description());
}

TEST(ColourPicker, TheExportedHSVFormKeepsHueSaturationAndBrightness)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        void* bundle = page.app->bundleHandle("TessalinePrefs");
        auto* exports = bundle ? static_cast<const tessaline::prefs::PaneExports*>(dlsym(bundle, tessaline::prefs::paneExportsSymbol)) : nullptr;
        if (!exports) {
            seen["error"] = "the pane exports nothing";
            return;
        }
        struct Case {
            const char* name;
            Ref<Color> colour;
        } cases[] = {
            { "red at half alpha", Color::rgba(1, 0, 0, 0.5) },
            { "teal", Color::rgba(0.25, 0.5, 0.5, 1) },
            { "grey", Color::grey(0.5, 1) },
            { "a pattern", Color::pattern(Image::withoutBitmap({ 4, 4 }, 1)) },
            { "nil", nullptr },
        };
        for (auto& c : cases) {
            tessaline::prefs::HRHSVColor hsv { 0.125, 0.25, 0.375 };
            exports->HSVColorFromUIColor(c.colour, &hsv);
            seen[c.name] = std::to_string(hsv.h) + " " + std::to_string(hsv.s) + " " + std::to_string(hsv.v);
        }
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["red at half alpha"], "0.000000 1.000000 1.000000");
    EXPECT_EQ(seen["teal"], "0.500000 0.500000 0.500000");
    EXPECT_EQ(seen["grey"], "0.000000 0.000000 0.500000");
    // Colours without hue, saturation and brightness leave the record alone.
    EXPECT_EQ(seen["a pattern"], "0.125000 0.250000 0.375000");
    EXPECT_EQ(seen["nil"], "0.125000 0.250000 0.375000");
}

// The picker takes the slider's brightness as the device reads that
// number, in single precision, and hands it on to the map so.
TEST(ColourPicker, TheSlidersBrightnessIsReadInSinglePrecision)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        send(Id(page.slider), "setColor:", Id(Color::rgba(0.1, 0, 0, 1)));
        send(page.picker, "brightnessChanged:", Id(page.slider));
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", send<double>(Id(page.map), "brightness"));
        seen["map brightness"] = text;
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["map brightness"], "0.10000000149011612") << "0.1 as a float, not as a double";
}

TEST(ColourPicker, TilesAreDrawnOnceOffTheMainThread)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        // The map was built before the scenario; watch for any rebuild.
        auto layer = cast<Layer>(send<Id>(page.map, "colorMapLayer"));
        auto image = layer ? layer->contents() : nullptr;
        seen["image"] = image ? std::to_string(long(image->size().width)) + "x" + std::to_string(long(image->size().height)) + "@" + std::to_string(long(image->scale())) : "none";
        seen["alpha"] = std::to_string(page.map->alpha());
        seen["opacity"] = std::to_string(layer ? layer->opacity() : -1);
        // The tiles over the black, both under the cursor's layer.
        auto& sublayers = page.map->layer().sublayers();
        auto at = [&](const Ref<Layer>& wanted) { return std::to_string(std::find(sublayers.begin(), sublayers.end(), wanted) - sublayers.begin()); };
        seen["layer order"] = at(cast<Layer>(send<Id>(page.map, "colorMapBackgroundLayer"))) + " " + at(layer);

        static long draws = 0;
        static bool onMainThread = true;
        Class* meta = objc_getClass("HRColorMapView")->metaclass();
        auto original = *meta->findMethod("colorMapImageWithSize:tileSize:saturationUpperLimit:");
        meta->setMethod("colorMapImageWithSize:tileSize:saturationUpperLimit:", method<Id(Id, Size, Id, Id)>([original](Id self, Size size, Id tile, Id limit) {
            ++draws;
            onMainThread = OperationQueue::isMainThread();
            return invoke<Id>(original, self, "colorMapImageWithSize:tileSize:saturationUpperLimit:", size, tile, limit);
        }));
        // A fresh map draws once, on its queue, as soon as it has a size.
        Id fresh = send<Id>(objc_getClass("HRColorMapView"), "colorMapWithFrame:saturationUpperLimit:", Rect {}, Id(Number::make(1.0)));
        Id plain = send<Id>(objc_getClass("HRColorMapView"), "colorMapWithFrame:", Rect {});
        seen["default limit"] = std::to_string(doubleValue(send<Id>(plain, "saturationUpperLimit")));
        // It starts transparent, at brightness 0.5.
        seen["fresh at first"] = std::to_string(cast<View>(fresh)->alpha()) + " " + std::to_string(send<double>(fresh, "brightness"));
        send(fresh, "setTileSize:", Id(Number::make(16.0)));
        // The tile size alone centres the cursor on tile (0, 0).
        auto freshCursor = cast<View>(ivarNamed(fresh, "_colorCursor"));
        seen["fresh cursor"] = freshCursor ? frameText(freshCursor->frame()) : "(none)";
        page.root().addSubview(cast<View>(fresh));
        page.app->runFor(0.1);
        seen["draws without a frame"] = std::to_string(draws);
        send(fresh, "setFrame:", Rect { 0, 0, 160, 96 });
        page.app->runFor(0.1);
        seen["draws with a frame"] = std::to_string(draws);
        seen["drawn on the main thread"] = onMainThread ? "yes" : "no";
        // Once drawn it fades in.
        seen["fresh fade"] = "none";
        for (auto& animation : cast<View>(fresh)->animations()) {
            if (animation.property == AnimatableProperty::Alpha)
                seen["fresh fade"] = std::to_string(animation.duration) + " s to " + std::to_string(cast<View>(fresh)->alpha());
        }
        auto shownLayer = cast<Layer>(send<Id>(fresh, "colorMapLayer"));
        seen["fresh opacity when shown"] = std::to_string(shownLayer ? shownLayer->opacity() : -1);
        send(fresh, "setFrame:", Rect { 0, 0, 320, 200 });
        send(fresh, "setBrightness:", 0.25);
        page.app->runFor(0.5);
        seen["draws after resizing"] = std::to_string(draws);
        auto freshLayer = cast<Layer>(send<Id>(fresh, "colorMapLayer"));
        seen["fresh image"] = freshLayer && freshLayer->contents() ? std::to_string(long(freshLayer->contents()->size().width)) + "x" + std::to_string(long(freshLayer->contents()->size().height)) : "none";
        seen["fresh opacity"] = std::to_string(freshLayer ? freshLayer->opacity() : -1);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["image"], "320x384@2");
    EXPECT_EQ(seen["alpha"], "1.000000");
    EXPECT_EQ(seen["opacity"], "1.000000");
    EXPECT_EQ(seen["layer order"], "0 1");
    EXPECT_EQ(seen["fresh at first"], "0.000000 0.500000");
    EXPECT_EQ(seen["default limit"], "0.950000");
    EXPECT_EQ(seen["fresh cursor"], "-6,-6 28x28");
    EXPECT_EQ(seen["fresh opacity when shown"], "0.500000");
    EXPECT_EQ(seen["fresh fade"], "0.200000 s to 1.000000");
    EXPECT_EQ(seen["draws without a frame"], "0");
    EXPECT_EQ(seen["draws with a frame"], "1");
    EXPECT_EQ(seen["drawn on the main thread"], "no");
    EXPECT_EQ(seen["draws after resizing"], "1");
    EXPECT_EQ(seen["fresh image"], "160x96");
    EXPECT_EQ(seen["fresh opacity"], "0.250000");
}

// A count of the value-changed events a control sends to it.
struct SendCounter {
    Id target;
};
SendCounter countSends(const Id& control)
{
    static Class* counterClass = [] {
        Class* c = Class::define("TestSendCounter", rootClass());
        c->addIvar("count");
        c->setMethod("changed:", method<void(Id, Id)>([](Id self, Id) {
            auto number = cast<Number>(ivarNamed(self, "count"));
            setIvarNamed(self, "count", Number::make(int64_t(number ? number->doubleValue() : 0) + 1));
        }));
        return c;
    }();
    static std::vector<Id> keep;
    Id counter = send<Id>(send<Id>(counterClass, "alloc"), "init");
    keep.push_back(counter);
    send(control, "addTarget:action:forControlEvents:", counter, "changed:", long(1 << 12));
    return { counter };
}
long sendsCounted(const SendCounter& counter)
{
    auto number = cast<Number>(ivarNamed(counter.target, "count"));
    return number ? long(number->doubleValue()) : 0;
}

TEST(ColourPicker, PickingATileStoresItsColourAndTheRowShowsIt)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        // 20 columns and 24 rows, saturation limit 1: tile (i, j) is hue
        // i / 20 at saturation 1 - j / 23, at the current brightness (1).
        struct Case {
            long column, row;
        };
        for (Case pick : std::vector<Case> { { 0, 0 }, { 19, 0 }, { 10, 23 }, { 7, 5 } }) {
            page.tap(page.tile(pick.column, pick.row));
            page.app->runFor(0.1);
            seen[std::to_string(pick.column) + "," + std::to_string(pick.row)] = page.stored();
        }
        seen["posted"] = std::to_string(page.postedCount());
        // A drag whose moves come slower than the limit stores each of them.
        page.log->clear();
        TouchSimulator::pan(page.root(), page.tile(7, 5), page.tile(14, 2), 7, 0.1);
        seen["drag"] = page.stored();
        seen["drag posted"] = std::to_string(page.postedCount());
        // The pan has ended without a touch: the cursor rests again.
        seen["cursor editing after the drag"] = send<bool>(ivarNamed(Id(page.map), "_colorCursor"), "editing") ? "yes" : "no";
        seen["info label"] = cast<Label>(send<Id>(page.info, "viewForBaselineLayout"))->text();
        double hue = 0, saturation = 0, brightness = 0, alpha = 0;
        if (auto sliderColour = cast<Color>(send<Id>(page.slider, "color")); sliderColour && sliderColour->getHSBA(hue, saturation, brightness, alpha)) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f %.3f %.3f", hue, saturation, brightness);
            seen["slider colour"] = text;
        }
        page.app->back();
        page.app->runFor(0.5);
        auto row = page.app->findRow("LSPrimaryCol");
        auto cell = row ? page.app->cellFor(*row) : nullptr;
        auto swatch = cell ? cast<View>(ivarNamed(Id(cell), "circle")) : nullptr;
        seen["swatch"] = swatch && swatch->backgroundColor() ? swatch->backgroundColor()->description() : "(none)";
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["0,0"], "#ff0000");
    EXPECT_EQ(seen["19,0"], "#ff004c"); // hue 19 / 20
    EXPECT_EQ(seen["10,23"], "#ffffff"); // the bottom row: saturation 0
    EXPECT_EQ(seen["7,5"], "#37ff4b"); // hue 0.35, saturation 18 / 23
    EXPECT_EQ(seen["posted"], "4");
    EXPECT_EQ(seen["drag"], "#4416ff"); // hue 14 / 20, saturation 1 - 2 / 23
    // The first move begins the pan; each of the six after it is stored.
    EXPECT_EQ(seen["drag posted"], "6");
    EXPECT_EQ(seen["cursor editing after the drag"], "no");
    EXPECT_EQ(seen["info label"], "#4416ff");
    EXPECT_EQ(seen["slider colour"], "0.700 0.913 1.000");
    EXPECT_EQ(seen["swatch"], "UIDeviceRGBColorSpace 0.266667 0.0862745 1 1");
}

TEST(ColourPicker, BrightnessSliderDimsTheMapWithoutRedrawingIt)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        auto mapLayer = cast<Layer>(send<Id>(page.map, "colorMapLayer"));
        auto image = mapLayer ? mapLayer->contents() : nullptr;
        // The slider's control runs 8 points inside its rendering frame,
        // which is the frame less 20 points at each side.
        double left = 20 + 8, width = page.slider->frame().width() - 40 - 16;
        struct Case {
            const char* name;
            double x;
        };
        for (Case touch : std::vector<Case> { { "right edge", left + width }, { "quarter", left + width * 0.25 }, { "past the left edge", left - 15 }, { "past the right edge", left + width + 10 } }) {
            page.tap(page.inRoot(page.slider, { touch.x, page.slider->bounds().midY() }));
            page.app->runFor(0.1);
            seen[touch.name] = page.stored();
            seen[std::string(touch.name) + " opacity"] = std::to_string(mapLayer ? mapLayer->opacity() : -1);
            seen[std::string(touch.name) + " label"] = cast<Label>(send<Id>(page.info, "viewForBaselineLayout"))->text();
        }
        seen["same image"] = mapLayer && mapLayer->contents() == image ? "yes" : "no";
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["right edge"], "#000000");
    EXPECT_EQ(seen["right edge opacity"], "0.000000");
    EXPECT_EQ(seen["quarter"], "#bfbfbf");
    EXPECT_EQ(seen["quarter opacity"], "0.750000");
    EXPECT_EQ(seen["quarter label"], "#bfbfbf");
    EXPECT_EQ(seen["past the left edge"], "#ffffff");
    EXPECT_EQ(seen["past the right edge"], "#000000");
    EXPECT_EQ(seen["same image"], "yes");
}

TEST(ColourPicker, HexEntryAcceptsHexDigitsAndRefusesTheRest)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        struct Case {
            const char* typed;
        };
        for (Case entry : std::vector<Case> { { "1F334A" }, { "#34aadc" }, { "#1" }, { "" }, { "12 34" }, { "#ggg" }, { "#ff000080" } }) {
            TouchSimulator::tapView(*page.info);
            page.app->runFor(0.1);
            auto alert = page.app->topAlert();
            std::string key = std::string("'") + entry.typed + "'";
            if (!alert || !alert->textFieldAtIndex(0)) {
                seen[key] = "no entry";
                continue;
            }
            auto field = alert->textFieldAtIndex(0);
            seen[key + " starts"] = field->text() + " / " + field->placeholder();
            field->setText("");
            page.app->typeText(entry.typed);
            page.app->pressAlertButton("Enter");
            page.app->runFor(0.1);
            auto refusal = page.app->topAlert();
            seen[key] = refusal ? refusal->title() + ": " + refusal->message() : page.stored();
            if (std::string(entry.typed) == "1F334A") {
                auto cursor = cast<View>(ivarNamed(Id(page.map), "_colorCursor"));
                seen["map cursor after '1F334A'"] = std::to_string(long(cursor->frame().x())) + "," + std::to_string(long(cursor->frame().y()));
                auto mapLayer = cast<Layer>(send<Id>(page.map, "colorMapLayer"));
                seen["map opacity after '1F334A'"] = std::to_string(mapLayer ? mapLayer->opacity() : -1);
                seen["slider cursor after '1F334A'"] = std::to_string(long(cast<View>(ivarNamed(Id(page.slider), "_brightnessCursor"))->center().x));
            }
            if (refusal) {
                page.app->pressAlertButton("OK");
                page.app->runFor(0.1);
                auto again = page.app->topAlert();
                seen[key + " then"] = again ? again->title() : "(nothing)";
                page.app->pressAlertButton("Cancel");
                page.app->runFor(0.1);
                seen[key + " keeps"] = page.stored();
            }
        }
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["'1F334A' starts"], "# / #ffffff");
    EXPECT_EQ(seen["'1F334A'"], "#1f334a");
    // The map and the slider follow the entered colour: hue 0.589 (column
    // 12), saturation 0.581 (row 10), brightness 74 / 255.
    EXPECT_EQ(seen["map cursor after '1F334A'"], "186,154");
    EXPECT_EQ(seen["map opacity after '1F334A'"], "0.290196");
    EXPECT_EQ(seen["slider cursor after '1F334A'"], "178");
    // Through the picker's HSV form and back, the code is stored as typed.
    EXPECT_EQ(seen["'#34aadc'"], "#34aadc");
    EXPECT_EQ(seen["'#1'"], "#000001");
    EXPECT_EQ(seen["''"], "#000000");
    const std::string refused = "Invalid HEX code: Please enter a valid HEX code e.g. #1F334A";
    EXPECT_EQ(seen["'12 34'"], refused);
    EXPECT_EQ(seen["'12 34' then"], "Hex Value");
    EXPECT_EQ(seen["'12 34' keeps"], "#000000");
    EXPECT_EQ(seen["'#ggg'"], refused);
    // No length check: the alpha byte in front is dropped.
    EXPECT_EQ(seen["'#ff000080'"], "#000080");
}

TEST(ColourPicker, ADragOfAThousandMovesSendsAtMostFifteenChangesASecond)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        auto mapSends = countSends(Id(page.map));
        auto pickerSends = countSends(page.picker);
        // 1000 moves 10 ms apart, back and forth over the map: 10 seconds.
        TouchSimulator::pan(page.root(), page.tile(0, 0), page.tile(19, 19), 1000, 0.01);
        seen["map"] = std::to_string(sendsCounted(mapSends));
        seen["picker"] = std::to_string(sendsCounted(pickerSends));
        seen["posted"] = std::to_string(page.postedCount());
    });
    EXPECT_EQ(seen["error"], "");
    long map = std::stol(seen["map"]), picker = std::stol(seen["picker"]);
    // Every move after the pan has begun (10 points from the start) reaches
    // the map.
    EXPECT_GE(map, 950);
    // The moves 70 ms apart pass, those in between are dropped: one in seven.
    EXPECT_GE(picker, map / 7 - 1);
    EXPECT_LE(picker, long(10.01 / 0.066666) + 1);
    EXPECT_EQ(seen["posted"], seen["picker"]);
}

TEST(ColourPicker, OnATabletThePickerIsAPanelOfItsOwnSize)
{
    DeviceDescription::Overrides pad;
    pad.idiom = DeviceDescription::Idiom::Pad;
    pad.screenWidth = 768;
    pad.screenHeight = 1024;
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        seen["picker"] = frameText(cast<View>(page.picker)->frame());
        seen["map"] = frameText(page.map->frame());
    }, pad);
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["picker"], "184,25 400x600");
    EXPECT_EQ(seen["map"], "0,104 400x496");
}

}
