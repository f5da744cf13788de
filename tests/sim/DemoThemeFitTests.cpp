// The demo themes fit every screen: read from the tree dumps of the lock
// screen and the Music app on each device, the cover's layers lie between the
// date and the media controls, and inside the Music app's artwork area clear
// of its navigation bars, progress track, time labels, titles and transport.
#include "Json.h"
#include "NewRootTest.h"
#include "Pixels.h"
#include "SimulatorRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using testing_support::Json;
using testing_support::runSimulator;
using testing_support::shellQuoted;

namespace {

struct Box {
    double x, y, width, height;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
};

bool overlap(const Box& a, const Box& b)
{
    return std::min(a.maxX(), b.maxX()) > std::max(a.x, b.x) && std::min(a.maxY(), b.maxY()) > std::max(a.y, b.y);
}

bool inside(const Box& inner, const Box& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
}

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.x << ", " << box.y << ", " << box.width << " × " << box.height << ")";
}

// Every shown view of a dump on the screen: its frame's origin plus its
// superviews', less the content offset of each scroll view among them.
struct PlacedView {
    const Json* node;
    Box box;
};

void placeView(const Json& view, double x, double y, std::vector<PlacedView>& placed)
{
    if (view["hidden"].boolean())
        return;
    auto frame = view["frame"].numbers();
    Box box { x + frame[0], y + frame[1], frame[2], frame[3] };
    placed.push_back({ &view, box });
    double scrolledX = view.contains("contentOffset") ? view["contentOffset"][0].number() : 0;
    double scrolledY = view.contains("contentOffset") ? view["contentOffset"][1].number() : 0;
    for (auto& subview : view["subviews"].array())
        placeView(subview, box.x - scrolledX, box.y - scrolledY, placed);
}

// Those of every window, or of the windows of one class.
std::vector<PlacedView> placedViews(const Json& screen, const std::string& windowClass = {})
{
    std::vector<PlacedView> placed;
    for (auto& window : screen["windows"].array()) {
        if (windowClass.empty() || window["class"].string() == windowClass)
            placeView(window, 0, 0, placed);
    }
    return placed;
}

std::vector<Box> boxesOf(const std::vector<PlacedView>& views, const std::string& role)
{
    std::vector<Box> boxes;
    for (auto& view : views) {
        if (!(*view.node)["role"].isNull() && (*view.node)["role"].string() == role)
            boxes.push_back(view.box);
    }
    return boxes;
}

// The cover's layers: the image views of the container inside the view the
// library holds under `coverRole`.
std::vector<Box> coverLayers(const std::vector<PlacedView>& views, const std::string& coverRole)
{
    std::vector<Box> layers;
    for (auto& view : views) {
        if ((*view.node)["role"].isNull() || (*view.node)["role"].string() != coverRole)
            continue;
        const Json& container = (*view.node)["subviews"][0];
        for (auto& candidate : views) {
            for (auto& layer : container["subviews"].array()) {
                if (candidate.node == &layer && !candidate.box.empty())
                    layers.push_back(candidate.box);
            }
        }
    }
    return layers;
}

struct FitScreen {
    std::string device;
    std::string orientation;
};
const FitScreen fitScreens[] = { { "iphone", "portrait" }, { "iphone-480", "portrait" }, { "ipad", "portrait" }, { "ipad", "landscape" } };
const char* const demoThemes[] = { "Picture Disc", "Instant Photo", "Tilt" };

using DemoThemeFit = testing_support::NewRootTest;

Json screenTree(const std::string& command, const std::string& tree)
{
    auto run = runSimulator(command + " --tree " + shellQuoted(tree));
    if (run.exitCode != 0)
        throw testing_support::JsonError(command + ": " + run.output);
    return Json::parseFile(tree);
}

TEST_F(DemoThemeFit, OnTheLockScreenEachCoverLiesBetweenTheDateAndTheControls)
{
    for (auto* theme : demoThemes) {
        for (auto& screen : fitScreens) {
            std::string name = std::string(theme) + " on " + screen.device + " " + screen.orientation;
            SCOPED_TRACE(name);
            [&] {
                Json tree = screenTree(onRoot("--device " + screen.device) + "lockscreen --orientation " + screen.orientation + " --set " + shellQuoted(std::string("SelectedTheme=") + theme)
                        + " --out " + shellQuoted(file("lock.png").string()),
                    file("lock.json").string());
                auto views = placedViews(tree);
                auto layers = coverLayers(views, "activeTLLockScreenView");
                ASSERT_EQ(layers.size(), 3u);
                auto date = boxesOf(views, "dateView");
                auto controls = boxesOf(views, "mediaControlsView");
                ASSERT_EQ(date.size(), 1u);
                ASSERT_EQ(controls.size(), 1u);
                std::vector<Box> parts = date;
                for (auto* role : { "_currentTimeLabel", "_remainingTimeLabel", "_slider", "trackInformationView", "transportControlsView" }) {
                    auto boxes = boxesOf(views, role);
                    EXPECT_FALSE(boxes.empty()) << role;
                    parts.insert(parts.end(), boxes.begin(), boxes.end());
                }
                for (auto& layer : layers) {
                    EXPECT_GE(layer.y, date[0].maxY()) << layer << " under the date ending at " << date[0].maxY();
                    EXPECT_LE(layer.maxY(), controls[0].y) << layer << " over the controls starting at " << controls[0].y;
                    for (auto& part : parts)
                        EXPECT_FALSE(overlap(layer, part)) << layer << " over " << part;
                }
            }();
        }
    }
}

TEST_F(DemoThemeFit, InTheMusicAppEachCoverLiesInTheArtworkAreaClearOfTheControls)
{
    for (auto* theme : demoThemes) {
        for (auto& screen : fitScreens) {
            std::string name = std::string(theme) + " on " + screen.device + " " + screen.orientation;
            SCOPED_TRACE(name);
            [&] {
                std::string orientation = screen.device == "ipad" ? " --orientation " + screen.orientation : "";
                Json tree = screenTree(onRoot("--device " + screen.device) + "music" + orientation + " --set " + shellQuoted(std::string("MusicSelectedTheme=") + theme)
                        + " --out " + shellQuoted(file("music.png").string()),
                    file("music.json").string());
                auto views = placedViews(tree);
                auto layers = coverLayers(views, "musicTLContainerView");
                ASSERT_EQ(layers.size(), 3u);
                auto area = boxesOf(views, "musicTLContainerView");
                ASSERT_EQ(area.size(), 1u);
                std::vector<Box> parts;
                for (auto* role : { "navigationBar", "_progressControl", "_currentTimeLabel", "_currentTimeInverseLabel", "_titlesView", "_transportControls" }) {
                    auto boxes = boxesOf(views, role);
                    EXPECT_FALSE(boxes.empty()) << role;
                    parts.insert(parts.end(), boxes.begin(), boxes.end());
                }
                auto padBar = boxesOf(views, "_padFakeNavigationBar");
                parts.insert(parts.end(), padBar.begin(), padBar.end());
                for (auto& layer : layers) {
                    EXPECT_TRUE(inside(layer, area[0])) << layer << " outside the artwork area " << area[0];
                    for (auto& part : parts)
                        EXPECT_FALSE(overlap(layer, part)) << layer << " over " << part;
                }
            }();
        }
    }
}

// The lock-screen replacement shows the cover in its scroll view, a page to
// the right: placed by the scroll view's content offset, the cover's layers
// end above the replacement's title and artist.
TEST_F(DemoThemeFit, UnderTheReplacementTheTitleAndArtistSitBelowTheCover)
{
    for (auto* device : { "iphone", "iphone-480", "ipad" }) {
        SCOPED_TRACE(device);
        [&] {
            Json tree = screenTree(onRoot(std::string("--device ") + device) + "lockscreen --convergence --set SelectedTheme=Tilt --out " + shellQuoted(file("lock.png").string()),
                file("lock.json").string());
            auto views = placedViews(tree, "CVLockWindow");
            auto layers = coverLayers(views, "activeTLLockScreenView");
            ASSERT_EQ(layers.size(), 3u);
            auto title = boxesOf(views, "_titleLabel");
            auto artist = boxesOf(views, "_artistLabel");
            ASSERT_EQ(title.size(), 1u);
            ASSERT_EQ(artist.size(), 1u);
            for (auto& layer : layers) {
                EXPECT_GE(layer.x, 0) << layer << " off the screen";
                EXPECT_LE(layer.maxY(), title[0].y) << layer << " over the title " << title[0];
                EXPECT_FALSE(overlap(layer, artist[0])) << layer << " over the artist " << artist[0];
            }
        }();
    }
}

// With the artwork backdrop the bars show it through: on the pad as on the
// phone no bar's fill stays over the status bar and Back.
TEST_F(DemoThemeFit, OverTheMusicBackdropNoBarFillHidesTheStatusBarOrBack)
{
    for (auto* device : { "iphone", "ipad" }) {
        SCOPED_TRACE(device);
        [&] {
            Json tree = screenTree(onRoot(std::string("--device ") + device) + "music --set MusicArtworkBG=true --set MusicColourFromArtwork=true --out " + shellQuoted(file("music.png").string()),
                file("music.json").string());
            std::vector<const Json*> bars;
            for (auto& window : tree["windows"].array()) {
                auto found = testing_support::viewsOfClass(window, "UINavigationBar");
                bars.insert(bars.end(), found.begin(), found.end());
            }
            ASSERT_FALSE(bars.empty());
            for (auto* bar : bars) {
                for (auto& part : (*bar)["subviews"].array()) {
                    if (!part["role"].isNull() && part["role"].string() == "_backgroundView") {
                        EXPECT_TRUE(part["hidden"].boolean()) << "a fill of a bar at " << (*bar)["frame"][1].number();
                    }
                }
            }
        }();
    }
}

// --guides tints the free area green and the parts to keep clear of red, on
// each verb that shows a lock screen or the Music app; without it the same
// places keep the screen's own colours.
TEST_F(DemoThemeFit, GuidesTintTheFreeAreaAndThePartsOnEachVerb)
{
    struct Case {
        std::string verb;
        double freeX, freeY; // in the free area, where no cover is
        double partX, partY; // on a part to keep clear of
    } cases[] = {
        { "cover --theme Tilt", 10, 126, 10, 100 },
        { "lockscreen", 10, 126, 10, 100 },
        { "music", 10, 70, 300, 40 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.verb);
        [&] {
            for (auto* guides : { "", " --guides" }) {
                auto run = runSimulator(onRoot("--scale 1") + c.verb + guides + " --out " + shellQuoted(file(std::string("guides") + guides + ".png").string()));
                ASSERT_EQ(run.exitCode, 0) << run.output;
            }
            auto plain = testing_support::readImageFile(file("guides.png"));
            auto guided = testing_support::readImageFile(file("guides --guides.png"));
            auto greenness = [](testing_support::StraightRgba colour) { return int(colour.green) - int(colour.red); };
            EXPECT_GT(greenness(testing_support::colourAt(*guided, c.freeX, c.freeY)), greenness(testing_support::colourAt(*plain, c.freeX, c.freeY)) + 10);
            EXPECT_LT(greenness(testing_support::colourAt(*guided, c.partX, c.partY)), greenness(testing_support::colourAt(*plain, c.partX, c.partY)) - 10);
        }();
    }
}

}
