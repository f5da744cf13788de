/*
 * Finds where a theme's cover collides with the parts of the lock screen and the Music app, and
 * draws those parts as guides. Layouts come from live host views: liveLayout reads them in the
 * process that runs the host, describe prints them, and measure starts such a process and parses
 * its output. warnOverlaps works out the cover's place through the library's own geometry and
 * compares it with each measured layout. All rectangles are in screen points with y growing
 * downwards, so they can be compared without conversion.
 */
#include "sim/ThemeFit.h"

#include "hosts/drivers/MusicDriver.h"
#include "hosts/drivers/LockScreenDriver.h"
#include "hosts/springboard/DateView.h"
#include "hosts/springboard/LockScreenView.h"
#include "platform/foundation/DeviceDescription.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/runtime/Ivar.h"
#include "platform/runtime/Message.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "sim/Command.h"
#include "sim/Devices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;
using namespace platform;

namespace sim::ThemeFit {

namespace {

// Anything that is not a View gives a default Rect instead of an error; addPart then drops empty
// rectangles, so a part the host does not show adds nothing to the layout.
Rect onScreen(const Id& object)
{
    auto view = cast<View>(object);
    return view ? view->convertRectToView(view->bounds(), nullptr) : Rect();
}

void addPart(ScreenLayout& layout, const char* name, const Id& view)
{
    Rect rect = onScreen(view);
    if (!rect.isEmpty())
        layout.keepClear.push_back({ name, rect });
}

ScreenLayout lockScreenLayout()
{
    auto lockScreen = springboard::LockScreenDriver::lockScreenView();
    // Layout has to be brought up to date before any frame is read, or the rectangles could be
    // those of an earlier pass.
    lockScreen->layoutIfNeeded();
    ScreenLayout layout;
    Id date(lockScreen->dateView());
    addPart(layout, "the date", date);
    auto controls = lockScreen->mediaControlsView();
    Id system = controls && !controls->subviews().empty() ? Id(controls->subviews().front()) : Id();
    Id times = send<Id>(system, "timeInformationView");
    // Both labels carry the same part name on purpose: warnOverlaps reports a name once per
    // screen, so the pair gives one warning.
    addPart(layout, "the time labels", ivarNamed(times, "_currentTimeLabel"));
    addPart(layout, "the time labels", ivarNamed(times, "_remainingTimeLabel"));
    addPart(layout, "the progress slider", ivarNamed(times, "_slider"));
    addPart(layout, "the titles", send<Id>(system, "trackInformationView"));
    addPart(layout, "the transport controls", send<Id>(system, "transportControlsView"));
    double top = onScreen(date).maxY();
    double bottom = onScreen(controls).minY();
    // The band runs the full width from the date's bottom to the controls' top: 122 and 328 give a
    // height of 206. The lower limit of 0 keeps the height from going negative when the controls
    // start above the date's end.
    layout.freeArea = { 0, top, lockScreen->bounds().width(), std::max(0.0, bottom - top) };
    return layout;
}

void addNavigationBars(ScreenLayout& layout, const View& view)
{
    // A hidden view ends the walk for its whole subtree, so a bar inside a hidden container is not
    // counted even if the bar itself is not marked hidden.
    if (view.isHidden())
        return;
    if (dynamic_cast<const NavigationBar*>(&view))
        addPart(layout, "the navigation bar", Id::retain(const_cast<View*>(&view)));
    for (auto& subview : view.subviews())
        addNavigationBars(layout, *subview);
}

ScreenLayout musicLayout()
{
    Id controller = music::MusicDriver::nowPlayingController();
    auto view = cast<View>(send<Id>(controller, "view"));
    ScreenLayout layout;
    if (!view)
        return layout;
    // The walk starts at the window when there is one, because a navigation bar need not lie
    // inside the controller's own view.
    View& root = view->window() ? *view->window() : *view;
    root.layoutIfNeeded();
    addNavigationBars(layout, root);
    Id controls = ivarNamed(controller, "_playbackControlsView");
    Id progress = ivarNamed(controls, "_progressControl");
    addPart(layout, "the progress slider", progress);
    addPart(layout, "the time labels", ivarNamed(progress, "_currentTimeLabel"));
    addPart(layout, "the time labels", ivarNamed(progress, "_currentTimeInverseLabel"));
    addPart(layout, "the titles", ivarNamed(controller, "_titlesView"));
    addPart(layout, "the transport controls", ivarNamed(controls, "_transportControls"));
    layout.freeArea = onScreen(music::MusicDriver::contentView());
    return layout;
}

std::string number(double value)
{
    char text[32];
    // %g writes up to six significant digits and no trailing zeros: 568 gives "568" and 1234.5678
    // gives "1234.57". Layouts passed between processes as text are rounded the same way.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string rectText(const Rect& rect)
{
    return number(rect.x()) + " " + number(rect.y()) + " " + number(rect.width()) + " " + number(rect.height());
}

std::optional<Rect> readRect(std::istream& in)
{
    double x, y, width, height;
    if (!(in >> x >> y >> width >> height))
        return std::nullopt;
    return Rect(x, y, width, height);
}

// The cover as the host composes it: each layer's frame on the screen, and
// the union of those that show.
struct PlacedLayer {
    const char* keyPrefix;
    Rect rect;
};
struct PlacedCover {
    std::vector<PlacedLayer> layers;
    Rect bounds;
};

// Shifts each frame by the container's position and then by the origin: a frame at y 8 in a
// container at 130 with an origin of 20 lands at 158. Empty frames are skipped, so an empty layer
// list means that nothing of the cover shows. The layers stay in back-to-front order, which
// movingKey uses to settle ties.
PlacedCover place(const tessaline::themes::CoverGeometry& geometry, Point origin)
{
    PlacedCover cover;
    const std::pair<const char*, Rect> layers[] = { { "Back", geometry.background }, { "Artwork", geometry.artwork }, { "Overlay", geometry.overlay } };
    for (auto& [prefix, frame] : layers) {
        if (frame.isEmpty())
            continue;
        Rect rect = frame.offsetBy(origin.x + geometry.container.x(), origin.y + geometry.container.y());
        if (cover.layers.empty()) {
            cover.bounds = rect;
        } else {
            // The old bounds are read in full before the assignment replaces them. Spans of 10 to
            // 50 and 30 to 90 join into a start of 10 and a width of 80.
            double minX = std::min(cover.bounds.minX(), rect.minX()), minY = std::min(cover.bounds.minY(), rect.minY());
            cover.bounds = { minX, minY, std::max(cover.bounds.maxX(), rect.maxX()) - minX, std::max(cover.bounds.maxY(), rect.maxY()) - minY };
        }
        cover.layers.push_back({ prefix, rect });
    }
    return cover;
}

// One screen a family's folder is shown on.
struct FitScreen {
    const SimulatedDevice* device;
    bool landscape;
    Screen screen;

    // Phones are told apart by height, pads are not: "iPhone 480 lock screen", "iPad in landscape
    // Music".
    std::string label() const
    {
        std::string name = device->idiom == DeviceDescription::Idiom::Pad ? "iPad" : "iPhone " + number(device->height);
        return name + (landscape ? " in landscape" : "") + (screen == Screen::LockScreen ? " lock screen" : " Music");
    }
};

// The key that moves the cover's edge nearest the part, and which way.
std::string movingKey(const PlacedCover& cover, bool partAbove, const FitScreen& screen)
{
    if (screen.screen == Screen::Music)
        return partAbove ? "raise MusicOffset" : "lower MusicOffset";
    const PlacedLayer* edge = &cover.layers.front();
    for (auto& layer : cover.layers) {
        // The comparison is strict, so on a tie the layer further back wins: with Back and Overlay
        // both starting at -154 and Artwork at -146, the advice names BackOriginY.
        if (partAbove ? layer.rect.minY() < edge->rect.minY() : layer.rect.maxY() > edge->rect.maxY())
            edge = &layer;
    }
    std::string key = std::string(partAbove ? "raise " : "lower ") + edge->keyPrefix + "OriginY";
    if (!screen.landscape && screen.device->height == 480)
        key += partAbove ? " or set LegacyOffset" : " or lower LegacyOffset";
    return key;
}

// A file that cannot be read, does not parse or is not a dictionary at its top gives nullopt, and
// warnOverlaps then passes over that device without a message.
std::optional<tessaline::themes::ThemeMetrics> readMetrics(const fs::path& folder, const tessaline::LibraryInterface& library)
{
    // The cap the library reads metrics with.
    auto bytes = FileManager::readRegularHostFile(folder / "Metrics.plist", PropertyList::documentLimits.fileBytes);
    auto dictionary = bytes ? cast<Dictionary>(PropertyList::parse(bytes->data(), bytes->size()).valueOr(nullptr)) : nullptr;
    if (!dictionary)
        return std::nullopt;
    return library.themeMetricsFromDictionary(dictionary.get());
}

PlacedCover placedCover(const tessaline::themes::ThemeMetrics& metrics, const tessaline::LibraryInterface& library, const FitScreen& screen)
{
    bool pad = screen.device->idiom == DeviceDescription::Idiom::Pad;
    if (screen.screen == Screen::Music) {
        auto placement = library.musicCoverPlacement(pad, screen.landscape, screen.device->height);
        tessaline::themes::CoverOffset offset { 0, metrics.musicOffset };
        // The Music app has a single offset, straight down by musicOffset. The library's result is
        // relative to the placement's outer rectangle, so that rectangle's origin is added to
        // reach screen points.
        return place(library.coverGeometry(metrics, placement.anchor, std::span(&offset, 1)), placement.outer.origin);
    }
    // Devices are described upright, so landscape swaps the sides: 768 × 1024 becomes 1024 × 768
    // with its centre at 512, 384. The offsets are asked for with the swapped height too.
    double width = screen.landscape ? screen.device->height : screen.device->width;
    double height = screen.landscape ? screen.device->width : screen.device->height;
    auto offsets = library.lockScreenCoverOffsets(metrics, height, 0, 0);
    return place(library.coverGeometry(metrics, { width * 0.5, height * 0.5 }, offsets), {});
}

}

ScreenLayout liveLayout(Screen screen)
{
    return screen == Screen::LockScreen ? lockScreenLayout() : musicLayout();
}

// The text must stay readable by parse, which splits at the first '|': a part's name may hold
// spaces but neither a bar nor a line break.
std::string describe(const ScreenLayout& layout)
{
    std::string text = "free " + rectText(layout.freeArea) + "\n";
    for (auto& part : layout.keepClear)
        text += part.name + "|" + rectText(part.rect) + "\n";
    return text;
}

// One malformed line rejects the whole text, an empty line included, so a caller never gets a
// layout with parts silently left out. "the date|0 20 320 102" becomes a part named "the date"
// with that rectangle.
std::optional<ScreenLayout> parse(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    ScreenLayout layout;
    if (!std::getline(lines, line) || !line.starts_with("free "))
        return std::nullopt;
    std::istringstream free(line.substr(5));
    auto area = readRect(free);
    if (!area)
        return std::nullopt;
    layout.freeArea = *area;
    while (std::getline(lines, line)) {
        auto bar = line.find('|');
        if (bar == std::string::npos)
            return std::nullopt;
        std::istringstream numbers(line.substr(bar + 1));
        auto rect = readRect(numbers);
        if (!rect)
            return std::nullopt;
        layout.keepClear.push_back({ line.substr(0, bar), *rect });
    }
    return layout;
}

std::optional<ScreenLayout> measure(Screen screen, const std::optional<std::string>& device, bool landscape)
{
    std::error_code failure;
    fs::path self = fs::read_symlink("/proc/self/exe", failure);
    if (failure)
        return std::nullopt;
    // The child is this same executable. The root and device are options of the program and come
    // before the verb; keep-clear and what follows belong to the verb.
    std::vector<std::string> arguments { self.string(), "--root", DevicePath::root().string() };
    if (device)
        arguments.insert(arguments.end(), { "--device", *device });
    arguments.insert(arguments.end(), { "keep-clear", screen == Screen::LockScreen ? "lockscreen" : "music", "--orientation", landscape ? "landscape" : "portrait" });
    auto run = runCommand(arguments, 1 << 16);
    // Output cut at the end of a line would still parse, only with parts missing, so cut output
    // counts as a failed run.
    if (run.exitCode != 0 || run.outputCut)
        return std::nullopt;
    return parse(run.output);
}

void turnPadToLandscape()
{
    auto device = DeviceDescription::current();
    // Taking the larger side as width, rather than swapping, makes a second call harmless: 1024 ×
    // 768 stays 1024 × 768.
    DeviceDescription::setOverrides({ device.model, device.idiom, device.systemVersion, std::max(device.screenWidth, device.screenHeight),
        std::min(device.screenWidth, device.screenHeight), device.screenScale });
}

// The overlay starts at the screen's origin, so the layout's rectangles serve as frames unchanged.
// It takes no touches, and the red parts are added after the green area so that they lie on top
// where the two meet.
Ref<View> guides(const ScreenLayout& layout, Size screen)
{
    auto overlay = View::create({ {}, screen });
    overlay->setUserInteractionEnabled(false);
    auto mark = [&](Rect rect, Ref<Color> fill, Ref<Color> edge) {
        auto area = View::create(rect);
        area->setBackgroundColor(std::move(fill));
        area->layer().setBorderWidth(1);
        area->layer().setBorderColor(std::move(edge));
        overlay->addSubview(area);
    };
    mark(layout.freeArea, Color::rgba(0.2, 0.9, 0.3, 0.18), Color::rgba(0.2, 0.9, 0.3, 1));
    for (auto& part : layout.keepClear)
        mark(part.rect, Color::rgba(1, 0.2, 0.2, 0.3), Color::rgba(1, 0.2, 0.2, 1));
    return overlay;
}

GuidesWindow::GuidesWindow(const ScreenLayout& layout, Size screen)
    : m_window(Window::create({ {}, screen }))
{
    m_window->addSubview(guides(layout, screen));
    m_window->setHidden(false);
}

GuidesWindow::~GuidesWindow()
{
    // Hiding takes the guides off the screen at this point, even if something else still holds a
    // reference to the window.
    m_window->setHidden(true);
}

void warnOverlaps(const fs::path& theme, const tessaline::LibraryInterface& library, const std::optional<std::string>& device)
{
    // Every theme meets the same screens: each is measured once.
    static std::map<std::tuple<std::string, bool, Screen>, std::optional<ScreenLayout>> measured;
    for (auto& simulated : simulatedDevices()) {
        if (device && *device != simulated.name)
            continue;
        auto metrics = readMetrics(theme / simulated.themeFamily(), library);
        if (!metrics)
            continue;
        for (bool landscape : { false, true }) {
            if (landscape && !simulated.rotates())
                continue;
            for (Screen kind : { Screen::LockScreen, Screen::Music }) {
                FitScreen screen { &simulated, landscape, kind };
                auto key = std::make_tuple(std::string(simulated.name), landscape, kind);
                // Tests for the key and not for a value: a failed measurement is stored as
                // nullopt, so it is not run again for the next theme. Each miss costs a child
                // process that boots a host.
                if (!measured.contains(key))
                    measured[key] = measure(kind, simulated.name, landscape);
                auto& layout = measured[key];
                if (!layout) {
                    std::cout << "warning: " << screen.label() << ": the screen could not be laid out, so the cover's fit is not checked\n";
                    continue;
                }
                PlacedCover cover = placedCover(*metrics, library, screen);
                if (cover.layers.empty())
                    continue;
                std::vector<std::string> reported;
                for (auto& part : layout->keepClear) {
                    // The extents shared by the cover and the part; zero or less on either axis
                    // means they are apart or only touch. A cover from 138 to 314 and a date from
                    // 20 to 122 give 122 - 138 = -16, so there is no warning.
                    double across = std::min(cover.bounds.maxX(), part.rect.maxX()) - std::max(cover.bounds.minX(), part.rect.minX());
                    double down = std::min(cover.bounds.maxY(), part.rect.maxY()) - std::max(cover.bounds.minY(), part.rect.minY());
                    if (across <= 0 || down <= 0 || std::find(reported.begin(), reported.end(), part.name) != reported.end())
                        continue;
                    reported.push_back(part.name);
                    // A part above the free area's middle is cleared by moving
                    // the cover down, one below it by moving the cover up: the
                    // overlap is how far.
                    bool partAbove = part.rect.midY() < layout->freeArea.midY();
                    // This is the distance that clears the part, not the height they share. A
                    // cover from 84 to 300 over a part from 100 to 122 shares 22 points but has to
                    // move 122 - 84 = 38.
                    double overlap = partAbove ? part.rect.maxY() - cover.bounds.minY() : cover.bounds.maxY() - part.rect.minY();
                    // Rounded up so that the advised move is enough: 38.2 gives 39. The small
                    // subtraction keeps floating-point noise such as 38.0000001 from becoming 39.
                    std::cout << "warning: " << screen.label() << ": the cover overlaps " << part.name << " by " << number(std::ceil(overlap - 1e-6)) << " points ("
                              << movingKey(cover, partAbove, screen) << ")\n";
                }
            }
        }
    }
}

}
