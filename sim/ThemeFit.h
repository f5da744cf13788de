#pragma once

#include "library/startup/LibraryInterface.h"
#include "platform/foundation/Geometry.h"
#include "platform/runtime/Object.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class View;
class Window;
}

// Whether a theme's cover fits the screens it is shown on: the rectangles the
// cover must keep clear of are read from the hosts' own views, in screen
// points, as a run of the host lays them out.
namespace sim::ThemeFit {

enum class Screen {
    LockScreen,
    Music,
};

// A part of the screen the cover must not cover ("the date").
struct Part {
    std::string name;
    platform::Rect rect;
};

// What a screen leaves the cover: on the lock screen the band between the
// date's bottom and the media controls' top, in the Music app its artwork
// area; and the parts around it.
struct ScreenLayout {
    platform::Rect freeArea;
    std::vector<Part> keepClear;
};

// From the views of the host this process runs, laid out as it shows them.
ScreenLayout liveLayout(Screen);

// A layout as lines ("free X Y W H", then "PART|X Y W H" for each part) and
// back; none for text that is not one.
std::string describe(const ScreenLayout&);
std::optional<ScreenLayout> parse(const std::string&);

// The layout of the screen on a simulated device (without one, the root's
// own), from a run of this program (keep-clear) on the current device root;
// none when that run failed.
std::optional<ScreenLayout> measure(Screen, const std::optional<std::string>& device, bool landscape);

// The pad's screen turned to landscape for the lock screen, before it boots:
// its main screen 1024 × 768 points.
void turnPadToLandscape();

// A view as large as the screen that shows the free area (green) and the
// parts to keep clear of (red) over whatever is below it.
platform::Ref<platform::View> guides(const ScreenLayout&, platform::Size screen);

// The guides in a window of their own above the host's, while this lives: the
// pictures taken meanwhile show them, the tree dumps after it do not.
class GuidesWindow {
public:
    GuidesWindow(const ScreenLayout&, platform::Size screen);
    ~GuidesWindow();
    GuidesWindow(const GuidesWindow&) = delete;
    GuidesWindow& operator=(const GuidesWindow&) = delete;

private:
    platform::Ref<platform::Window> m_window;
};

// theme-check's fit warnings for the theme folder, on each screen of the
// devices (one device when `device` is given) whose family it has:
// "warning: iPhone 480 lock screen: the cover overlaps the date by 38 points
// (raise ArtworkOriginY or set LegacyOffset)".
void warnOverlaps(const std::filesystem::path& theme, const tessaline::LibraryInterface&, const std::optional<std::string>& device);

}
