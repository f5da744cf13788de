// The colour page and its HSV picker, in the Settings app with the pane
// loaded from its preference-loader entry, as the Settings app loads it.
// Each scenario runs in a child process: the app and the pane's classes
// exist once per process.
#include "ChildProcess.h"
#include "TemporaryDeviceRoot.h"

#include "hosts/settings/SettingsApp.h"
#include "prefs/PaneInterface.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Number.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/runtime/RootClass.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TouchSimulator.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace platform;
using testing_support::TemporaryDeviceRoot;

namespace {

const std::string preferencesFile = "/var/mobile/Library/Preferences/" TESSALINE_PREFERENCES_DOMAIN ".plist";
const std::string postedLine = "posted " TESSALINE_PREFERENCES_DOMAIN ".settingschanged";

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
    fs::create_directories(root.path() / "Library");
    fs::create_directories(root.hostPath(preferencesFile).parent_path());
    for (auto* folder : { "Library/PreferenceBundles", "Library/PreferenceLoader" })
        fs::copy(fs::path(TESSALINE_PACKAGE_DIR) / folder, root.path() / folder, fs::copy_options::recursive);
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

TEST(ColourPicker, OpensAtTheStoredColourLaidOutAsThePhonePage)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        seen["page"] = page.page->isa()->name();
        seen["picker"] = frameText(cast<View>(page.picker)->frame());
        seen["map"] = frameText(page.map->frame());
        seen["info"] = frameText(page.info->frame());
        seen["slider"] = frameText(page.slider->frame());
        auto label = cast<Label>(send<Id>(page.info, "viewForBaselineLayout"));
        seen["label"] = label ? label->text() : "(none)";
        seen["rows"] = std::to_string(cast<Array>(send<Id>(page.page, "specifiers"))->count());
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["page"], "QVTLColourPickerController");
    // The table below the navigation bar is 320 × 504; the picker leaves 66
    // points of it, the map takes whole 16-point tiles at the bottom.
    EXPECT_EQ(seen["picker"], "0,0 320x438");
    EXPECT_EQ(seen["map"], "0,118 320x320");
    EXPECT_EQ(seen["info"], "8,17 66x84");
    EXPECT_EQ(seen["slider"], "63,62 268x31");
    EXPECT_EQ(seen["label"], "#ffffff");
    EXPECT_EQ(seen["rows"], "1");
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
        // Hue 0.5 (column 10), saturation 0.5 (row 9.5, rounded to 10),
        // brightness 128 / 255 (just left of the middle of the 212-point
        // control, 28 to 240).
        { "#408080", "#408080", "154,154", "133" },
        // Only the low three bytes of a longer code count.
        { "#80ff0000", "#ff0000", "-6,-6", "28" },
    };
    for (auto& c : cases) {
        auto seen = onColourPage([](ColourPage& page, Observations& seen) {
            seen["label"] = cast<Label>(send<Id>(page.info, "viewForBaselineLayout"))->text();
            auto cursor = cast<View>(ivarNamed(Id(page.map), "_colorCursor"));
            seen["map cursor"] = std::to_string(long(cursor->frame().x())) + "," + std::to_string(long(cursor->frame().y()));
            seen["slider cursor"] = std::to_string(long(cast<View>(ivarNamed(Id(page.slider), "_brightnessCursor"))->center().x));
        }, {}, c.stored);
        EXPECT_EQ(seen["error"], "") << c.stored;
        EXPECT_EQ(seen["label"], c.label) << c.stored;
        EXPECT_EQ(seen["map cursor"], c.mapCursor) << c.stored;
        EXPECT_EQ(seen["slider cursor"], c.sliderCursor) << c.stored;
    }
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

TEST(ColourPicker, TilesAreDrawnOnceOffTheMainThread)
{
    auto seen = onColourPage([](ColourPage& page, Observations& seen) {
        // The map was built before the scenario; watch for any rebuild.
        auto layer = cast<Layer>(send<Id>(page.map, "colorMapLayer"));
        auto image = layer ? layer->contents() : nullptr;
        seen["image"] = image ? std::to_string(long(image->size().width)) + "x" + std::to_string(long(image->size().height)) + "@" + std::to_string(long(image->scale())) : "none";
        seen["alpha"] = std::to_string(page.map->alpha());
        seen["opacity"] = std::to_string(layer ? layer->opacity() : -1);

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
        send(fresh, "setTileSize:", Id(Number::make(16.0)));
        page.root().addSubview(cast<View>(fresh));
        page.app->runFor(0.1);
        seen["draws without a frame"] = std::to_string(draws);
        send(fresh, "setFrame:", Rect { 0, 0, 160, 96 });
        page.app->runFor(0.1);
        seen["draws with a frame"] = std::to_string(draws);
        seen["drawn on the main thread"] = onMainThread ? "yes" : "no";
        send(fresh, "setFrame:", Rect { 0, 0, 320, 200 });
        send(fresh, "setBrightness:", 0.25);
        page.app->runFor(0.5);
        seen["draws after resizing"] = std::to_string(draws);
        auto freshLayer = cast<Layer>(send<Id>(fresh, "colorMapLayer"));
        seen["fresh image"] = freshLayer && freshLayer->contents() ? std::to_string(long(freshLayer->contents()->size().width)) + "x" + std::to_string(long(freshLayer->contents()->size().height)) : "none";
        seen["fresh opacity"] = std::to_string(freshLayer ? freshLayer->opacity() : -1);
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["image"], "320x320@2");
    EXPECT_EQ(seen["alpha"], "1.000000");
    EXPECT_EQ(seen["opacity"], "1.000000");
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
        // 20 columns and 20 rows, saturation limit 1: tile (i, j) is hue
        // i / 20 at saturation 1 - j / 19, at the current brightness (1).
        struct Case {
            long column, row;
        };
        for (Case pick : std::vector<Case> { { 0, 0 }, { 19, 0 }, { 10, 19 }, { 7, 5 } }) {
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
        seen["info label"] = cast<Label>(send<Id>(page.info, "viewForBaselineLayout"))->text();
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
    EXPECT_EQ(seen["10,19"], "#ffffff"); // the bottom row: saturation 0
    EXPECT_EQ(seen["7,5"], "#43ff55"); // hue 0.35, saturation 14 / 19
    EXPECT_EQ(seen["posted"], "4");
    EXPECT_EQ(seen["drag"], "#481aff"); // hue 14 / 20, saturation 1 - 2 / 19
    // The first move begins the pan; each of the six after it is stored.
    EXPECT_EQ(seen["drag posted"], "6");
    EXPECT_EQ(seen["info label"], "#481aff");
    EXPECT_EQ(seen["swatch"], "UIDeviceRGBColorSpace 0.282353 0.101961 1 1");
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
        }
        seen["same image"] = mapLayer && mapLayer->contents() == image ? "yes" : "no";
    });
    EXPECT_EQ(seen["error"], "");
    EXPECT_EQ(seen["right edge"], "#000000");
    EXPECT_EQ(seen["right edge opacity"], "0.000000");
    EXPECT_EQ(seen["quarter"], "#bfbfbf");
    EXPECT_EQ(seen["quarter opacity"], "0.750000");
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
