#pragma once

#include "platform/foundation/Outcome.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <optional>

namespace platform {

class View;

// Composites view trees into images with cairo (see Compositor for what is
// drawn and in which order). A render first runs a layout pass over the
// tree (through dispatch, so layout overrides and hooks run), then draws it
// as it looks at a moment of the main run loop's clock.
namespace Renderer {

struct Options {
    // A moment on the main run loop's clock; now when absent. Animations and
    // transitions are drawn as they are at that moment.
    std::optional<double> time = {};
    // Pixels per point; the main screen's scale when absent.
    std::optional<double> scale = {};
    // The screen's size in points for renderScreen: the main screen's bounds
    // when absent; their sides swapped for an app shown in landscape.
    std::optional<Size> screenSize = {};
};

// The view's bounds (the view at the origin) on a transparent background.
// None when that is empty or larger than Bitmap::maximumPixels.
Ref<Image> render(View&, const Options& = {});
// The main screen: every visible window at its frame, in the order they
// were made, then the status bar unless it is hidden, over black.
Ref<Image> renderScreen(const Options& = {});

// Writes the image as a PNG file at a path of this machine (not a device
// path: pictures are for the people looking at them), whole
// (FileManager::writeHostFileAtomically). A failure when there is no image,
// when it cannot be encoded or the file cannot be written, with the reason.
Outcome<void> writePNG(const Image*, const std::filesystem::path&);

// Frees the fonts and the caches of cairo and fontconfig, which
// LeakSanitizer would otherwise report; for tools and tests to call at exit.
// Drawing text afterwards loads them again.
void releaseResources();

// Calls releaseResources() when a tool's run ends, however it ends.
struct ResourcesReleasedAtEnd {
    ResourcesReleasedAtEnd() = default;
    ResourcesReleasedAtEnd(const ResourcesReleasedAtEnd&) = delete;
    ResourcesReleasedAtEnd& operator=(const ResourcesReleasedAtEnd&) = delete;
    ~ResourcesReleasedAtEnd() { releaseResources(); }
};

}

}
